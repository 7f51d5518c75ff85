// DELTREE: deletes directories with all their files and subdirectories, and files, after
// asking for each (/Y does not ask). Read-only files go too, as DOS's DELTREE takes them.
#include "dos/doslib.h"

#include "pc/doserror.h"
#include "pc/dosfile.h"
#include "pc/dosfind.h"
#include "pc/dospath.h"

#include <string>
#include <sys/stat.h>

namespace {

// Resolves each word of the command line to a canonical path, lists the entries that match it and
// deletes them, asking about each one first unless /Y was given. Directories go to delete_tree,
// which empties them depth first before removing them, and other entries go to delete_file. A
// failure comes back as false and turns the exit code to 1, but the remaining entries and words
// are still tried.
constexpr uint8_t kAllMask = pc::kAttrDirectory | pc::kAttrHidden | pc::kAttrSystem;

// Deletes one file, a read-only one too: false when it stays.
bool delete_file(const std::string& path, uint8_t attrib) {
    if (pc::dos_delete(path.c_str()) == 0) return true;
    // Only the read-only attribute from the listing earns a second try; any other refusal is
    // final.
    if (!(attrib & pc::kAttrReadOnly)) return false;
    char host[pc::kHostPathBytes];
    struct stat st {};
    if (pc::dos_host_path(path.c_str(), host, sizeof host) != 0 || stat(host, &st) != 0 ||
        chmod(host, st.st_mode | S_IWUSR) != 0)
        return false;
    return pc::dos_delete(path.c_str()) == 0;
}

// Deletes a directory and everything under it: false when anything stays.
bool delete_tree(const std::string& dir) {
    bool ok = true;
    for (const dos::Entry& e : dos::list_dir(dos::join(dir, "*.*"), kAllMask)) {
        const std::string p = dos::join(dir, e.name);
        // The deletion stands left of "&& ok", so it runs even after an earlier entry failed; the
        // other way round, the first failure would spare all later siblings.
        ok = ((e.attrib & pc::kAttrDirectory) ? delete_tree(p) : delete_file(p, e.attrib)) && ok;
    }
    return ok && pc::dos_rmdir(dir.c_str()) == 0;
}

} // namespace

// Runs DELTREE.
int main(int argc, char** argv) {
    const dos::Args a = dos::parse_args(argc, argv);
    if (const std::string* bad = dos::unknown_switch(a, {"Y"})) {
        dos::line("Invalid switch - /" + *bad, 2);
        return dos::kExitError;
    }
    if (a.words.empty()) {
        dos::line("Required parameter missing", 2);
        return dos::kExitError;
    }
    const bool ask = !dos::has_switch(a, "Y");
    int code = dos::kExitOk;
    for (const std::string& given : a.words) {
        char canon[pc::kDosPathBytes];
        if (pc::dos_truename(given.c_str(), canon, sizeof canon, true) != 0) {
            dos::line("Invalid path - " + dos::upper(given), 2);
            code = dos::kExitError;
            continue;
        }
        const std::string c = canon;
        const size_t cut = c.find_last_of('\\');
        // The search returns bare names, so their directory is cut from the pattern: "C:\X\*.*"
        // gives "C:\X", while "C:\A.TXT", with its backslash at index 2, keeps three characters,
        // "C:\".
        const std::string dir = c.substr(0, cut == 2 ? 3 : cut);
        for (const dos::Entry& e : dos::list_dir(c, kAllMask)) {
            const std::string p = dos::join(dir, e.name);
            const bool is_dir = (e.attrib & pc::kAttrDirectory) != 0;
            if (ask) {
                const std::string q =
                    is_dir ? "Delete directory \"" + p + "\" and all its subdirectories? [yn] "
                           : "Delete file \"" + p + "\"? [yn] ";
                const char k = dos::ask_key(q, "YN");
                // The end of input stops the whole command with the code so far, while N skips
                // just this entry.
                if (k == 0) return code;
                if (k != 'Y') continue;
            }
            dos::line("Deleting " + p + "...");
            if (!(is_dir ? delete_tree(p) : delete_file(p, e.attrib))) {
                dos::line("Access denied - " + p, 2);
                code = dos::kExitError;
            }
        }
    }
    return code;
}
