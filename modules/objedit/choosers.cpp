// The two editors that start a chooser as this module's own child: the icon (PICTSEL.VLM) and
// the program's path (BROWSE.VLM). Each writes "PARAM.IN", runs the chooser from the current
// directory and waits, then takes the answer from "PARAM.OUT" on exit code 0, or tells the
// user what the chooser's code means. The choosers draw over the screen; nothing is redrawn
// after them, as the module ends right away.
//
// A parameter file is opened through the shell's openpar, so its handle is one of the
// shell's: it is closed through the table too (closepar).
#include "modules/objedit/objedit.h"

#include "modules/objedit/rules.h"
#include "pc/dosfile.h"
#include "pc/exec.h"
#include "pc/field.h"
#include "shell/launch.h"
#include "shell/message.h"
#include "toolkit/param.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace objedit {
namespace {

constexpr const char* kPictsel = "PICTSEL.VLM";
constexpr const char* kBrowse = "BROWSE.VLM";
constexpr const char* kChooserX0 = "100";
constexpr const char* kChooserY0 = "100";

// A value read from "PARAM.OUT": room enough to tell one too long for its field.
constexpr size_t kValueBytes = 128;
// The icon's name as the chooser gives it (its first 8 characters are kept in ico).
constexpr size_t kIconNameBytes = 15;
// A log line around a chooser's run.
constexpr size_t kLogLineBytes = 40;

// The chooser codes the user is told about, and a box's two lines for each.
struct Failure {
    int code;
    const char* t1;
    const char* t2;
};
constexpr Failure kPictselFailures[] = {
    {2, "I can't find one", "or more files"},
    {3, "Unknown error", "executing PictureChooser"},
    {5, "Error launching", "PictureChooser"},
    {6, "Error launching", "PictureChooser"},
    {7, "Not enough memory", ""},
};
constexpr Failure kBrowseFailures[] = {
    {2, "I can't find on or more", "files of Browser"},
    {3, "Unknown error", "launching Browser"},
    {5, "Error trying to launch", "Browser module"},
    {6, "Error trying to launch", "Browser module"},
    {7, "Not enough memory", ""},
};

void say(const char* t1, const char* t2) {
    vlm::missatge(t1, t2, kOk, nullptr);
}

// Shows the box of a chooser's failure code, if it has one (1, 4, 8 and above have none).
template <size_t N>
void tell(const Failure (&table)[N], int r) {
    for (const Failure& f : table)
        if (f.code == r) say(f.t1, f.t2);
}

// A key of "PARAM.IN" and its value.
struct Key {
    const char* key;
    const char* value;
};

// Writes "PARAM.IN" anew with a chooser's keys, in their order: true, or false after a box when
// the file could not be written whole (the chooser would read another caller's wishes).
bool param_in(std::initializer_list<Key> keys) {
    const int16_t fp = vlm::openpar(kParamIn, kParWrite);
    bool ok = fp >= 0;
    if (ok) {
        for (const Key& k : keys) ok = vlm::settpar(fp, k.key, k.value) == 0 && ok;
        ok = vlm::closepar(fp) == 0 && ok;
    }
    if (!ok) say("I can't write PARAM.IN", "Nothing was changed");
    return ok;
}

// Takes a chooser's answer from "PARAM.OUT" with take: its result, or 4 without the file.
int answer(int (*take)(int16_t)) {
    const int16_t fp = vlm::openpar(kParamOut, kParRead);
    if (fp < 0) return kEditNothing;
    const int r = take(fp);
    vlm::closepar(fp);
    return r;
}

// Runs a chooser with its file name alone and waits: its exit code, or -1 when it could not be
// started (errno then says why, kept across the log lines). An answer an earlier chooser left
// in "PARAM.OUT" is removed first, so that only this one's is ever read.
int spawn(const char* file, const char* name) {
    pc::dos_delete(kParamOut);
    char line[kLogLineBytes];
    std::snprintf(line, sizeof line, ".Spawning %s", name);
    vlm::elog(line);
    const int r = pc::dos_exec(file, nullptr);
    const int why = errno;
    std::snprintf(line, sizeof line, ".End of spawning %s", name);
    vlm::elog(line);
    errno = why;
    return r;
}

} // namespace

int take_icon(int16_t fp) {
    char file[kValueBytes], icon[kIconNameBytes];
    vlm::asktpar(fp, "FILE", file, sizeof file);
    vlm::asktpar(fp, "ICON", icon, sizeof icon);
    if (!fit_text(ed.ob.icn, sizeof ed.ob.icn, file)) {
        say("The icon file's name is too long", "Nothing was changed");
        return kEditNothing;
    }
    // A name longer than an icon's gives its first 8 characters (the libraries hold 8).
    pc::field_set(ed.ob.ico, icon);
    vlm::loadicn(ed.ob.icn, icon, ed.ob.dat);
    return kEditChanged;
}

int take_path(int16_t fp) {
    char path[kValueBytes];
    vlm::asktpar(fp, "PATH", path, sizeof path);
    if (!fit_text(ed.ob.pth, sizeof ed.ob.pth, path)) {
        say("This path is too long", "for an object (44 characters)");
        return kEditNothing;
    }
    return kEditChanged;
}

int chgico() {
    vlm::elog(".ChangeIcon");
    if (!param_in({{"TITLE", "Choose an icon"},
                   {"FILE", ed.ob.icn},
                   {"X0", kChooserX0},
                   {"Y0", kChooserY0}}))
        return kEditNothing;

    const int r = spawn(kPictsel, "pictsel.vlm");
    if (r == 0) {
        vlm::elog(".pictsel result ok!");
        return answer(&take_icon);
    }
    if (r < 0)
        vlm::sayerror(static_cast<int16_t>(r));
    else
        tell(kPictselFailures, r);
    return kEditNothing;
}

int chgpth() {
    vlm::elog(".ChangePath");
    char dir[kObjPthBytes], file[kLaunchFileBytes];
    // The shell's split refuses a part longer than its own buffers; the chooser still gets
    // the whole directory then.
    if (vlm::split(ed.ob.pth, dir, file) != 0) path_dir(ed.ob.pth, dir, sizeof dir);
    if (!param_in({{"TITLE", "Choose a file"},
                   {"ATRIB", "*.*"},
                   {"DIR", dir},
                   {"FLAGS", "ADPs"},
                   {"X0", kChooserX0},
                   {"Y0", kChooserY0}}))
        return kEditNothing;

    const int r = spawn(kBrowse, "browse.vlm");
    if (r == 0) return answer(&take_path);
    if (r < 0)
        say("DOS Error or", "I can't find Browser");
    else
        tell(kBrowseFailures, r);
    return kEditNothing;
}

} // namespace objedit
