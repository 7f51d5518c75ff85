// The file chooser's end: the starting drive and directory put back, the choice written to
// "PARAM.OUT" (FILE, DIR, PATH) and the memory given back. The parameter files are the shell's
// handles, closed through its table (closepar). A "PARAM.OUT" that cannot be written whole is said
// in a box, removed (so that no caller takes half an answer for one) and the module ends with code
// 3 instead of 0.
#include "modules/browse/browse.h"

#include "pc/arena.h"
#include "pc/dosfile.h"
#include "pc/drives.h"
#include "toolkit/param.h"

#include <cstdio>
#include <cstring>

namespace browse {

namespace {

constexpr const char* kParamOut = "PARAM.OUT";

} // namespace

void join_path(const char* dir, const char* name, char* out, size_t size) {
    const size_t n = std::strlen(dir);
    const bool ends = n > 0 && dir[n - 1] == '\\';
    std::snprintf(out, size, "%s%s%s", dir, ends ? "" : "\\", name);
}

bool setini(const char* name, const char* dir) {
    const int16_t fp = vlm::openpar(kParamOut, kParWrite);
    if (fp < 0) return false;
    char path[pc::kDosPathBytes + kAtribBytes + 1];
    join_path(dir, name, path, sizeof path);
    const bool ok = vlm::settpar(fp, "FILE", name) == 0 && vlm::settpar(fp, "DIR", dir) == 0 &&
                    vlm::settpar(fp, "PATH", path) == 0;
    return vlm::closepar(fp) == 0 && ok;
}

void adeu(int code, const char* name) {
    pc::dos_setdrive(bw.start_drive);
    pc::dos_chdir(bw.start);
    if (code == kExitPicked && !setini(name ? name : "", bw.cwd)) {
        pc::dos_delete(kParamOut);
        vlm::missatge("I can't write PARAM.OUT", "The disk may be full", " Ok ", nullptr);
        code = kExitFailed;
    }
    pc::farfree(bw.file);
    pc::farfree(bw.desc);
    pc::farfree(bw.dic);
    pc::farfree(bw.tiny);
    bw.file = nullptr;
    bw.desc = nullptr;
    bw.dic = nullptr;
    bw.tiny = nullptr;
    vlm::leave(code);
}

} // namespace browse
