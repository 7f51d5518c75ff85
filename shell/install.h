// The first-time installation ("volpane install"): the batch loop "VL9.BAT" written into a
// directory of the DOS PATH, and optionally a line in "C:\autoexec.bat" that starts it.
#pragma once

// Talks the user through the installation and ends the process (exit code 4). Never returns.
[[noreturn]] void firsttime();
