// The demo drive and the system's files on C:: laying out a new C: from data/demo, and
// bringing the programs and data of the current build onto it at every boot.
#pragma once

#include <cstdint>
#include <string>

namespace machine {

// The shell's directory and the PATH directory of the demo drive, as the installation sees
// them.
constexpr const char* kDemoShellDir = "C:\\VOLPANE";
constexpr const char* kDemoPathDir = "C:\\DOS";

// The bytes of VL9.BAT as the installation writes it for the shell's directory h and the PATH
// directory p (DOS text mode: every line ends in CR LF).
std::string vl9_bat_text(const std::string& h, const std::string& p);
// LF line ends turned into CR LF, as DOS text mode writes them (CR LF stays as it is).
std::string dos_text(const std::string& text);

// Whether the host directory of C: holds C:\COMMAND.COM (in any letter case).
bool drive_has_command(const std::string& c_dir);
// Whether a layout writes the user's files (the desktop: MAIN.GRP, GF1.GRP, SETUP.CFG; and
// DEMO\README.TXT) over the ones on the drive: only when asked for (--fresh); a drive that
// merely lost its COMMAND.COM keeps them.
enum class DesktopFiles : uint8_t { KeepTheUsers, WriteOver };

// Lays the demo drive out in the host directory of C: (its folders, AUTOEXEC.BAT,
// DOS\VL9.BAT, the programs and batch files of DEMO\, and the user's files, the desktop's in
// VOLPANE\ and DEMO\README.TXT, where they are missing or desktop says so), writing over what
// it lays out and leaving every other file alone. False, with a reason on standard error, when
// something could not be written.
bool demo_drive_layout(const std::string& c_dir, DesktopFiles desktop = DesktopFiles::WriteOver);
// Copies the current build's programs and data onto C: (COMMAND.COM, into VOLPANE\ the
// fonts, icon libraries, VOLPANE.EXE and the modules the build has, the external DOS commands
// (FIND.EXE, SORT.EXE, ...) into DOS\, WIN.COM into WIN\, and
// our demo programs into DEMO\ when the drive still has that folder), so that the drive always
// runs the programs of the current build. False, with a reason on standard error, when
// COMMAND.COM could not be put in place.
bool system_files_refresh(const std::string& c_dir);

// The host path of a name in a host directory: the entry that matches it without regard to
// case when there is one, else the directory and the name as given.
std::string host_entry(const std::string& dir, const std::string& name);
// Copies a host file over another, atomically (a new file renamed into place), keeping the
// source's permission bits (the execute bit) and modification time. False with errno when it
// cannot.
bool copy_host_file(const std::string& from, const std::string& to);

} // namespace machine
