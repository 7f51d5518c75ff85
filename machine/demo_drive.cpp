// The demo drive and the system's files on C:.
#include "machine/demo_drive.h"

#include "machine/built_files.h"
#include "machine/system_paths.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace machine {

namespace {

constexpr size_t kCopyChunkBytes = 64 * 1024;
constexpr mode_t kDirMode = 0755;
constexpr mode_t kTextFileMode = 0644;

// The data files of the system, from the build's data folder into C:\VOLPANE (APPS.INF: the
// programs the application search knows; BROWSE.APP: the file chooser's quick list).
constexpr const char* kSystemDataFiles[] = {"helvbld.fnt", "tiny.fnt",   "msdos.fnt", "VL9.ICN",
                                            "FOLDERS.ICN", "VL9TMP.ICN", "APPS.INF",  "BROWSE.APP"};
// The demo desktop and configuration, from the build's data folder into C:\VOLPANE when a new
// drive is laid out.
constexpr const char* kDesktopFiles[] = {"MAIN.GRP", "GF1.GRP", "SETUP.CFG"};
// The demo drive's own text files, from data/demo into C:\DEMO (DOS text). The batch files are
// laid out anew with the drive; README.TXT is the user's to edit, so a layout that keeps the
// user's desktop keeps it too.
struct DemoText {
    const char* name;
    bool users; // kept by a layout that keeps the user's files
};
constexpr DemoText kDemoTexts[] = {{"ARGS.BAT", false}, {"DROP.BAT", false}, {"README.TXT", true}};
// The MS-Windows directory of the demo configuration, where WIN.COM goes.
constexpr const char* kWinDir = "WIN";

// Makes a folder of C: (in whatever case it already exists in); its host path, or "".
std::string make_dir(const std::string& parent, const char* name) {
    std::string path = host_entry(parent, name);
    if (mkdir(path.c_str(), kDirMode) != 0 && errno != EEXIST) return "";
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return "";
    }
    return path;
}

// Writes bytes into a new file renamed over path.
bool write_host_file(const std::string& path, const std::string& bytes, mode_t mode) {
    std::string tmp = path + ".vpc-new";
    int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            int err = errno;
            close(fd);
            unlink(tmp.c_str());
            errno = err;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    if (close(fd) != 0 || rename(tmp.c_str(), path.c_str()) != 0) {
        int err = errno;
        unlink(tmp.c_str());
        errno = err;
        return false;
    }
    return true;
}

// Reads a whole host file; false with errno when it cannot.
bool read_host_file(const std::string& path, std::string& out) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    out.clear();
    char buf[kCopyChunkBytes];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            int err = errno;
            close(fd);
            errno = err;
            return false;
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    close(fd);
    return true;
}

void complain(const char* what, const std::string& path) {
    std::fprintf(stderr, "vpc: cannot %s %s: %s\n", what, path.c_str(), std::strerror(errno));
}

// Whether to already is the copy of from that copy_host_file made: same size, permission
// bits and modification time. Every boot refreshes the drive, and most boots find nothing
// new to bring (COMMAND.COM alone is megabytes).
bool is_copy_of(const std::string& from, const std::string& to) {
    struct stat a {
    }, b{};
    return stat(from.c_str(), &a) == 0 && stat(to.c_str(), &b) == 0 && S_ISREG(b.st_mode) &&
           a.st_size == b.st_size && (a.st_mode & 07777) == (b.st_mode & 07777) &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// Copies a file of the build onto the drive unless it is there already; says why when it
// cannot.
bool install(const std::string& from, const std::string& to) {
    if (is_copy_of(from, to) || copy_host_file(from, to)) return true;
    complain("install", to + " from " + from);
    return false;
}

// Copies the programs of a list the build has into a folder of the drive.
template <size_t N>
bool install_programs(const built::BuiltFile (&files)[N], const std::string& dir) {
    bool ok = true;
    for (const built::BuiltFile& f : files) {
        if (!*f.host_path) continue;
        ok = install(system_program_path(f), host_entry(dir, f.dos_name)) && ok;
    }
    return ok;
}

// Copies our demo programs into the drive's DEMO folder.
bool install_demo_programs(const std::string& demo) {
    return install_programs(built::kDemoPrograms, demo);
}

// Writes a text file of data/demo into a folder of the drive in DOS text, unless it is the
// user's and the layout keeps the user's files.
bool lay_out_text(const DemoText& t, const std::string& dir, DesktopFiles desktop) {
    std::string to = host_entry(dir, t.name);
    struct stat st {};
    if (t.users && desktop == DesktopFiles::KeepTheUsers && lstat(to.c_str(), &st) == 0)
        return true;
    std::string from = demo_source_dir() + "/" + t.name, text;
    if (!read_host_file(from, text)) {
        complain("read", from);
        return false;
    }
    if (!write_host_file(to, dos_text(text), kTextFileMode)) {
        complain("write", to);
        return false;
    }
    return true;
}

} // namespace

std::string vl9_bat_text(const std::string& h, const std::string& p) {
    std::string t = "@echo off\n:BEG\n";
    t += h.substr(0, 2);
    t += "\ncd " + h + "\nvolpane vl\nif errorlevel 4 goto FIBAT\ncall execprog.bat\n";
    t += "goto BEG\n:FIBAT\nmode 80\ncls\n";
    t += p.substr(0, 2);
    t += "\ncd " + p +
         "\necho Thanks for using Volpane 9\necho.\necho Read VL9.DOC for help\necho.\n";
    return dos_text(t);
}

std::string dos_text(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return out;
}

std::string host_entry(const std::string& dir, const std::string& name) {
    DIR* d = opendir(dir.c_str());
    if (d) {
        while (dirent* e = readdir(d)) {
            if (strcasecmp(e->d_name, name.c_str()) == 0) {
                std::string found = dir + "/" + e->d_name;
                closedir(d);
                return found;
            }
        }
        closedir(d);
    }
    return dir + "/" + name;
}

bool copy_host_file(const std::string& from, const std::string& to) {
    struct stat st {};
    if (stat(from.c_str(), &st) != 0) return false;
    if (!S_ISREG(st.st_mode)) {
        errno = EINVAL;
        return false;
    }
    std::string bytes;
    if (!read_host_file(from, bytes)) return false;
    if (!write_host_file(to, bytes, st.st_mode & 07777)) return false;
    if (chmod(to.c_str(), st.st_mode & 07777) != 0) return false; // past the umask
    const timespec times[2] = {st.st_atim, st.st_mtim}; // the copy carries the source's time
    return utimensat(AT_FDCWD, to.c_str(), times, 0) == 0;
}

bool drive_has_command(const std::string& c_dir) {
    struct stat st {};
    return stat(host_entry(c_dir, "COMMAND.COM").c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool demo_drive_layout(const std::string& c_dir, DesktopFiles desktop) {
    bool ok = true;
    std::string dos = make_dir(c_dir, "DOS");
    std::string demo = make_dir(c_dir, "DEMO");
    std::string home = make_dir(c_dir, "VOLPANE");
    if (home.empty() || dos.empty() || demo.empty()) {
        complain("make the folders of", c_dir);
        return false;
    }
    std::string autoexec;
    std::string autoexec_src = demo_source_dir() + "/AUTOEXEC.BAT";
    if (!read_host_file(autoexec_src, autoexec)) {
        complain("read", autoexec_src);
        ok = false;
    } else if (std::string to = host_entry(c_dir, "AUTOEXEC.BAT");
               !write_host_file(to, dos_text(autoexec), kTextFileMode)) {
        complain("write", to);
        ok = false;
    }
    std::string vl9 = host_entry(dos, "VL9.BAT");
    if (!write_host_file(vl9, vl9_bat_text(kDemoShellDir, kDemoPathDir), kTextFileMode)) {
        complain("write", vl9);
        ok = false;
    }
    // The desktop the shell starts with: the user's data from now on, so laid out here only
    // and never brought again by the refresh at every boot.
    for (const char* name : kDesktopFiles) {
        std::string from = data_dir() + "/" + name;
        std::string to = host_entry(home, name);
        struct stat st {};
        if (desktop == DesktopFiles::KeepTheUsers && lstat(to.c_str(), &st) == 0) continue;
        if (!copy_host_file(from, to)) {
            complain("lay out", to + " from " + from);
            ok = false;
        }
    }
    for (const DemoText& t : kDemoTexts) ok = lay_out_text(t, demo, desktop) && ok;
    return install_demo_programs(demo) && ok;
}

bool system_files_refresh(const std::string& c_dir) {
    bool command_ok = install(command_path(), host_entry(c_dir, "COMMAND.COM"));
    std::string home = make_dir(c_dir, "VOLPANE");
    if (home.empty()) {
        complain("make", c_dir + "/VOLPANE");
        return command_ok;
    }
    for (const char* name : kSystemDataFiles)
        install(data_dir() + "/" + name, host_entry(home, name));
    for (const built::BuiltFile& f : built::kProgramFiles) {
        if (!*f.host_path) continue; // not in this build yet
        install(system_program_path(f), host_entry(home, f.dos_name));
    }
    // Our demo programs are programs of the build too: a drive that still has its DEMO
    // folder gets the current ones.
    struct stat st {};
    std::string demo = host_entry(c_dir, "DEMO");
    if (stat(demo.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) install_demo_programs(demo);
    // The external DOS commands on the PATH directory.
    if (std::string dos = make_dir(c_dir, "DOS"); !dos.empty())
        install_programs(built::kDosPrograms, dos);
    else
        complain("make", c_dir + "/DOS");
    // WIN.COM in the MS-Windows directory the configuration names by default.
    if (std::string win = make_dir(c_dir, kWinDir); !win.empty())
        install_programs(built::kWinPrograms, win);
    else
        complain("make", c_dir + "/" + kWinDir);
    return command_ok;
}

} // namespace machine
