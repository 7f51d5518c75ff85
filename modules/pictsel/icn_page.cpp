// The icon chooser's library reader: the header and the whole records measured against the
// file's size before a single record is read.
#include "modules/pictsel/icn_page.h"

#include "pc/dosfile.h"
#include "pc/fileword.h"

#include <cstring>

namespace pictsel {

// Checks a library's header against the file's real length and leaves the handle at the first
// wanted record, from which icn_next reads forward. The file position is the only state the two
// share, so a seek between calls changes which record comes next. The caller closes the returned
// handle.
int icn_open(const char* file, int16_t first, IcnHead* h) {
    *h = IcnHead{kIcnNotFound, 0, 0};
    const int fd = pc::dos_open(file, pc::OpenMode::Read, pc::FileMode::Binary);
    if (fd < 0) return -1;
    uint8_t head[kIcnHeaderBytes];
    h->st = kIcnIncorrect;
    if (pc::dos_read_full(fd, head, sizeof head) == sizeof head) {
        const int16_t version = pc::word_at(head);
        h->count = pc::word_at(head + 2);
        const int32_t size = pc::dos_seek(fd, 0, pc::SeekFrom::End);
        const int32_t whole =
            size < kIcnHeaderBytes ? 0 : (size - kIcnHeaderBytes) / kIcnRecordBytes;
        int16_t want = h->count > kIcnMaxOffered ? kIcnMaxOffered : h->count;
        if (version != kIcnVersion || h->count < 0) {
            h->st = kIcnIncorrect;
        } else if (h->count == 0) {
            h->st = kIcnEmpty;
        } else if (whole == 0) {
            h->st = kIcnIncorrect;
        } else {
            // A count of 300 over 20 whole records lowers want from 254 to 20, as kIcnCut; over
            // 260 records it stays 254, as kIcnWhole.
            h->st = whole < want ? kIcnCut : kIcnWhole;
            if (whole < want) want = static_cast<int16_t>(whole);
            h->ni = want;
        }
    }
    // Measuring the size left the position at the file's end, so even record 0 needs this seek.
    const int32_t at = kIcnHeaderBytes + int32_t{kIcnRecordBytes} * (first < 0 ? 0 : first);
    if (h->ni == 0 || pc::dos_seek(fd, at, pc::SeekFrom::Start) != at) {
        pc::dos_close(fd);
        return -1;
    }
    return fd;
}

bool icn_next(int fd, char* name, uint8_t* dat) {
    uint8_t rec[kIcnRecordBytes];
    if (pc::dos_read_full(fd, rec, sizeof rec) != sizeof rec) return false;
    std::memcpy(name, rec, kIcnNameBytes);
    // A stored name may fill all its bytes without a zero, and drwicos runs strlen on it.
    name[kIcnNameBytes] = 0;
    std::memcpy(dat, rec + kIcnNameBytes, kIconBytes);
    return true;
}

} // namespace pictsel
