// Launchers on the host's desktop: a desktop entry that runs `vpc --launch 'C:\PATH'` for one
// object of the PC, with the object's icon as a PNG and its two description lines as the name,
// written into the user's desktop folder or applications menu when the shell asks for one
// (pc/hostlink.h). No text of the object can become a key or an argument of its own: every
// value is escaped and every argument of Exec quoted as desktop entries want.
#pragma once

#include "machine/options.h"
#include "pc/hostlink.h"

#include <cstdint>
#include <string>
#include <vector>

namespace machine {

constexpr int kLauncherIconPx = 64; // the icon's PNG: the 32x32 image doubled
constexpr const char* kLauncherPrefix = "volpane-";

// Code page 437 text as UTF-8 (every byte its character, 0x01-0x1F as the PC's glyphs).
std::string cp437_to_utf8(const std::string& text);
// UTF-8 text as code page 437 (the nearest character, '?' for none or a malformed sequence).
std::string utf8_to_cp437(const std::string& text);
// One argument of an Exec line: as it is when it holds no reserved character, else in double
// quotes with " ` $ \ escaped; "%" doubled either way. The value's own escapes come on top
// (desktop_value).
std::string desktop_exec_arg(const std::string& arg);
// A text as a string value: "\" as "\\", tab, newline and CR as \t \n \r, a leading blank
// as \s.
std::string desktop_value(const std::string& text);
// The file name (no extension) of the launcher of an object's path: kLauncherPrefix, the path
// in lower-case letters and digits joined by "-", and a hash of the path without regard to
// case, so that two paths never share one and the same object always gets the same.
std::string launcher_base(const std::string& pth);
// The user's desktop folder: XDG_DESKTOP_DIR of $XDG_CONFIG_HOME/user-dirs.dirs (default
// ~/.config), else ~/Desktop; "" without HOME.
std::string host_desktop_dir();
// The user's applications folder: $XDG_DATA_HOME/applications (default ~/.local/share); ""
// without HOME.
std::string host_menu_dir();
// Where the launchers' icons go: $XDG_DATA_HOME/volpane/launchers.
std::string host_icon_dir();

// What a launcher says, in UTF-8.
struct LauncherEntry {
    std::string name;              // the two description lines
    std::string comment;           // what it runs
    std::vector<std::string> exec; // the program and its arguments
    std::string icon;              // the icon's absolute path
};
// The desktop entry's text; false with why not when a text holds a control character or is
// not UTF-8 (a host path can be anything).
bool launcher_text(const LauncherEntry& e, std::string& text, std::string& why);
// The command line that boots this PC again and opens pth: vpc's own path, the options that
// chose the PC (its drives and memory), --launch and the path in UTF-8.
std::vector<std::string> launcher_exec(const Options& opt, const std::string& pth_utf8);
// Writes a launcher for l (its icon first) into the folder of its place: 0 with the entry's
// file name in answer, or -1 with why not.
int16_t launcher_write(const Options& opt, const pc::HostLauncher& l, std::string& answer);
// Writes a 32x32 icon image (colour indices, 16 transparent) as a size_px PNG: a palette of
// the 16 colours and a transparent 17th, each pixel repeated. False with errno when it cannot.
bool icon_write_png(const uint8_t* image, int size_px, const std::string& path);
// Serves a launcher request waiting on the board, if there is one.
void launcher_serve(const Options& opt);

} // namespace machine
