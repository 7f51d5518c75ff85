// The error log: DOS has no append mode, so a line is added by opening the log write-only,
// moving to its end and writing there.
#include "shell/elog.h"

#include "pc/doserror.h"
#include "pc/dosfile.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr char kLineEnd[] = "\n"; // text mode writes it as CR LF

} // namespace

void elog(const char* t1) {
    int handle = pc::dos_open(kErrorLogFile, pc::OpenMode::Write, pc::FileMode::Text);
    if (handle >= 0) {
        if (pc::dos_seek(handle, 0, pc::SeekFrom::End) < 0) {
            pc::dos_close(handle); // writing here would overwrite the log's first lines
            return;
        }
    } else {
        // Only a log that is not there is made anew: one that failed to open for another
        // reason (no free handle, say) would be emptied by the create, losing its lines.
        if (pc::dos_error() != pc::kErrFileNotFound) return;
        handle = pc::dos_create(kErrorLogFile, pc::FileMode::Text);
        if (handle < 0) return;
    }
    if (t1 != nullptr) pc::dos_write(handle, t1, static_cast<uint32_t>(std::strlen(t1)));
    pc::dos_write(handle, kLineEnd, sizeof kLineEnd - 1);
    pc::dos_close(handle);
}
