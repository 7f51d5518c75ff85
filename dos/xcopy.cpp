// XCOPY: copies files and directory trees: /S with the subdirectories that hold files, /E
// with the empty ones too, /-Y asking before writing over a file, /Y not asking. Lists each
// file copied and ends with "N File(s) copied". Exit codes: 0 copied, 1 no file found, 4 a
// bad command line or path, 5 a file that could not be written.
#include "dos/doslib.h"

#include "pc/doserror.h"
#include "pc/dosfile.h"
#include "pc/dosfind.h"
#include "pc/dospath.h"

#include <string>

namespace {

constexpr int kNoFiles = 1, kInitError = 4, kWriteError = 5;
constexpr uint8_t kFileMask = 0; // normal files: hidden and system ones are not copied
constexpr uint8_t kDirMask = pc::kAttrDirectory;

struct Job {
    bool subdirs, empty_dirs, ask;
    bool all = false; // "All" answered to the overwrite question
    long copied = 0;
    bool failed = false;
};

std::string canonical(const std::string& p) {
    char c[pc::kDosPathBytes];
    return pc::dos_truename(p.c_str(), c, sizeof c, true) == 0 ? std::string(c) : std::string();
}

// Copies the files of dir that match pattern into to (made when missing), then its
// subdirectories when asked; shown is how the source directory is named on screen.
bool copy_dir(Job& j, const std::string& dir, const std::string& shown, const std::string& pattern,
              const std::string& to) {
    const std::vector<dos::Entry> files = dos::list_dir(dos::join(dir, pattern), kFileMask);
    if ((!files.empty() || j.empty_dirs) && !dos::is_dir(to) && pc::dos_mkdir(to.c_str()) != 0) {
        dos::line("Unable to create directory", 2);
        j.failed = true;
        return false;
    }
    for (const dos::Entry& e : files) {
        if (e.attrib & pc::kAttrDirectory) continue;
        const std::string src = dos::join(dir, e.name), dst = dos::join(to, e.name);
        if (j.ask && !j.all && dos::list_dir(dst, pc::kAttrHidden).size() == 1) {
            const char k = dos::ask_key("Overwrite " + dst + " (Yes/No/All)?", "YNA");
            if (k == 0) return false;
            if (k == 'N') continue;
            if (k == 'A') j.all = true;
        }
        dos::line(dos::join(shown, e.name));
        if (const int err = dos::copy_file(src, dst); err != 0) {
            dos::line(err == pc::kErrAccessDenied ? "Access denied - " + dst
                                                  : "Unable to write " + dst,
                      2);
            j.failed = true;
            continue;
        }
        ++j.copied;
    }
    if (!j.subdirs) return true;
    for (const dos::Entry& e : dos::list_dir(dos::join(dir, "*.*"), kDirMask)) {
        if (!(e.attrib & pc::kAttrDirectory)) continue;
        if (!copy_dir(j, dos::join(dir, e.name), dos::join(shown, e.name), pattern,
                      dos::join(to, e.name)))
            return false;
    }
    return true;
}

// Whether a canonical source names one existing file (no wildcard, no directory).
bool one_file_source(const std::string& src) {
    return !dos::has_wild(src) && !dos::is_dir(src);
}

} // namespace

// Runs XCOPY.
int main(int argc, char** argv) {
    const dos::Args a = dos::parse_args(argc, argv);
    if (const std::string* bad = dos::unknown_switch(a, {"S", "E", "Y", "-Y"})) {
        dos::line("Invalid switch - /" + *bad, 2);
        return kInitError;
    }
    if (a.words.empty() || a.words.size() > 2) {
        dos::line("Invalid number of parameters", 2);
        return kInitError;
    }
    Job j{dos::has_switch(a, "S") || dos::has_switch(a, "E"), dos::has_switch(a, "E"),
          dos::has_switch(a, "-Y") && !dos::has_switch(a, "Y")};
    const std::string src = canonical(a.words[0]);
    const std::string dst = canonical(a.words.size() > 1 ? a.words[1] : ".");
    if (src.empty() || dst.empty()) {
        dos::line("Invalid path", 2);
        return kInitError;
    }
    // The source: a directory (all its files), or a directory and a name or pattern.
    std::string dir = src, pattern = "*.*", shown = dos::upper(a.words[0]);
    if (dos::has_wild(src) || !dos::is_dir(src)) {
        const size_t cut = src.find_last_of('\\');
        dir = src.substr(0, cut == 2 ? 3 : cut);
        pattern = src.substr(cut + 1);
        const size_t scut = shown.find_last_of("\\:");
        shown = scut == std::string::npos ? "" : shown.substr(0, scut + (shown[scut] == ':'));
        if (!dos::has_wild(pattern) && dos::list_dir(src, kFileMask).empty()) {
            dos::line("File not found - " + dos::upper(a.words[0]), 2);
            dos::line("0 File(s) copied");
            return kNoFiles;
        }
    }
    if (dst == src && one_file_source(src)) {
        dos::line("File cannot be copied onto itself", 2);
        dos::line("0 File(s) copied");
        return kInitError;
    }
    if (dst == dir || (j.subdirs && dst.compare(0, dir.size() + 1, dos::join(dir, "")) == 0)) {
        dos::line(dst == dir ? "File cannot be copied onto itself" : "Cannot perform a cyclic copy",
                  2);
        dos::line("0 File(s) copied");
        return kInitError;
    }
    // One file to a name that is no directory: the file is written under that name.
    const bool one_file = !dos::has_wild(pattern) && pattern != "*.*" && !j.subdirs;
    if (one_file && !dos::is_dir(dst) && a.words.size() > 1 && a.words[1].back() != '\\') {
        const char k = dos::list_dir(dst, pc::kAttrHidden).size() == 1
                           ? 'F'
                           : dos::ask_key("Does " + dos::upper(a.words[1]) +
                                              " specify a file name\r\nor directory name on the "
                                              "target\r\n(F = file, D = directory)?",
                                          "FD");
        if (k == 0) return kInitError;
        if (k == 'F') {
            dos::line(dos::join(shown, pattern));
            if (dos::copy_file(dos::join(dir, pattern), dst) != 0) {
                dos::line("Unable to write " + dst, 2);
                dos::line("0 File(s) copied");
                return kWriteError;
            }
            dos::line("1 File(s) copied");
            return dos::kExitOk;
        }
    }
    copy_dir(j, dir, shown, pattern, dst);
    dos::line(std::to_string(j.copied) + " File(s) copied");
    if (j.failed) return kWriteError;
    return j.copied == 0 && !j.empty_dirs ? kNoFiles : dos::kExitOk;
}
