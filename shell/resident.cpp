// The resident DOS prompt and the saved text screen. getscr keeps the text screen as start-up
// finds it (after a full-screen launch, what the program left); showscr shows it again until a
// key; resident runs C:\COMMAND.COM with the object array given up, and comes back to the
// desktop when the user types EXIT.
#include "shell/resident.h"

#include "pc/arena.h"
#include "pc/board.h"
#include "pc/console.h"
#include "pc/dosfile.h"
#include "pc/exec.h"
#include "pc/keyboard.h"
#include "pc/video.h"
#include "shell/desktop.h"
#include "shell/elog.h"
#include "shell/folder.h"
#include "shell/globals.h"
#include "shell/shutdown.h"
#include "toolkit/graph.h"
#include "toolkit/mouse.h"

#include <cstdio>
#include <cstring>

namespace {

// The saved screen is read back under this name (the same file: names have no case).
constexpr const char* kScreenReadName = "screen.bak";

// The resident prompt: the command interpreter it runs and what it says around it.
constexpr const char* kPromptProgram = "C:\\COMMAND.COM";
constexpr const char* kPromptBanner = "Resident. Escriu EXIT per Tornar\n";
constexpr const char* kPromptEnd = "Sortida del DOS: %d\n";

// Waits for one key and uses it up whole: an extended key's second code too, so that it is
// never read later by the desktop as a key of its own.
void take_key() {
    if (pc::getch() == 0) pc::getch();
}

} // namespace

int16_t getscr() {
    const int fd = pc::dos_create(kScreenFile, pc::FileMode::Binary);
    if (fd < 0) return 0;
    pc::dos_write(fd, pc::video_text(), pc::kTextScreenBytes);
    pc::dos_close(fd);
    return 0;
}

int16_t showscr() {
    auto* const buf = static_cast<uint8_t*>(pc::farmalloc(pc::kTextScreenBytes));
    if (buf == nullptr) return 0;
    const int fd = pc::dos_open(kScreenReadName, pc::OpenMode::Read, pc::FileMode::Binary);
    if (fd < 0) {
        pc::farfree(buf);
        return 0;
    }
    const uint32_t got = pc::dos_read_full(fd, buf, pc::kTextScreenBytes);
    pc::dos_close(fd);
    // A short file is no screen: nothing of it is shown.
    if (got < static_cast<uint32_t>(pc::kTextScreenBytes)) {
        pc::farfree(buf);
        return 0;
    }

    show_text_screen(buf);
    pc::farfree(buf);
    return 0;
}

void show_text_screen(const uint8_t* cells) {
    igraph(pc::kModeText);
    std::memcpy(pc::video_text(), cells, pc::kTextScreenBytes);
    pc::video_touch();
    take_key();
    igraph(pc::kModeGraphics);
    if (desk != nullptr) drwdesktop(desk);
    mouse_on();
}

int16_t resident() {
    txtbios();
    igraph(pc::kModeText);
    pc::farfree(obj);
    obj = nullptr;
    nobj = 0;
    pc::console_print(kPromptBanner);
    elog(">MakeResident");

    std::fflush(stdout); // the child must not write our buffered output again
    const int16_t code = pc::dos_exec(kPromptProgram, nullptr);
    pc::console_printf(kPromptEnd, code);
    take_key();
    elog(">EndResident");

    obj = static_cast<OBJECTE*>(pc::farmalloc(kObjArrayBytes));
    if (obj == nullptr) adeuvl(kByeNoMemory);
    if (active != nullptr) loadfolder(active);
    igraph(pc::kModeGraphics);
    mouse_beg();
    mouse_on();
    if (desk != nullptr) drwdesktop(desk);
    return 0;
}
