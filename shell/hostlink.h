// The desktop and the host's: the object `vpc --launch` names, opened or launched at start-up
// as a double click would, and Ctrl+L, which asks the machine for a launcher of an object on
// the host's desktop or in its applications menu.
#pragma once

#include "shell/records.h"

#include <cstdint>

// The most folders a search walks (the desktop and every folder reached from it).
constexpr int kFindMaxFolders = 64;

// Where objfind found an object: the folder file holding it, the title its window gets (the
// folder object's two lines; the desktop's own title for MAIN.GRP) and its index there.
struct OBJPLACE {
    char file[kFolderFileBytes];
    char title[kFolderTitleBytes];
    int16_t n;
};

// Looks for the object whose pth is want (without regard to case; a folder object also by the
// folder file it names), the desktop first and then the folders reached from it, breadth
// first, each once: 0 with the first one found in p, or -1. active, its objects in obj and the
// status bar's panels are as they were; no folder file is made.
int16_t objfind(const char* want, OBJPLACE* p);
// At start-up: when the machine names an object (kLaunchEnvName), forgets the name and opens
// or launches that object as a double click does (the press animation when its icon is
// drawn), its folder's window opened first when it is not the desktop; an unknown or bad path gets
// a box and the desktop stays. 0.
int16_t autolaunch();
// Ctrl+L on object n of the active folder: a menu (the host's desktop or its applications
// menu), then the machine asked for the launcher and a box with its answer; the caller
// repaints. 0, or -1 when n is no object or the menu was left.
int16_t sendhost(int16_t n);
