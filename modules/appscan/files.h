// The application search's files: "APPS.INF" read into its two tables, a description cut into
// an object, and the install that turns "found.app" into a new folder file with its folder
// object added to "main.grp". Kept apart from the module's entry so that other builds (the
// fuzz targets) can run the readers on their own; the shell's routines come through vlm::.
#pragma once

#include "modules/appscan/walk.h"
#include "modules/lib/vlm.h"
#include "shell/records.h"

#include <cstdint>
#include <string>
#include <unordered_map>

namespace vlm::apps {

// Its files, in the shell's directory.
constexpr const char* kAppsFile = "APPS.INF";
constexpr const char* kFoundFile = "found.app";
constexpr const char* kDeskFile = "main.grp";
constexpr const char* kScratchFile = "APPSCAN.TMP"; // the new desktop before it replaces the old

// The tables of "APPS.INF": names of 13 bytes, descriptions of 70.
constexpr int kMaxApps = 300;
constexpr int kNameSlotBytes = 13;
constexpr int kDescSlotBytes = 70;
constexpr uint32_t kNameTableBytes = kMaxApps * kNameSlotBytes; // 3900
constexpr uint32_t kDescTableBytes = kMaxApps * kDescSlotBytes; // 21000

// Exit codes.
constexpr int kExitDone = 0;
constexpr int kExitNoFiles = 2;
constexpr int kExitFailed = 3;
constexpr int kExitNothing = 4;
constexpr int kExitNoMemory = 7;

// The buttons.
constexpr const char* kQuit = " Quit ";

// The two tables and what indexes them.
struct Apps {
    char* names = nullptr; // kMaxApps slots of kNameSlotBytes
    char* descs = nullptr; // kMaxApps slots of kDescSlotBytes
    int16_t count = 0;
    appscan::NameSet set;
    std::unordered_map<std::string, int16_t> first; // upper-case name -> its first slot
};
extern Apps g_apps;

// Leaves with code, both tables given back.
[[noreturn]] void adeu(int code);
// Tells the user something went wrong and leaves with kExitFailed.
[[noreturn]] void fail(const char* t1, const char* t2);
// Reads "APPS.INF" into the tables; ends the module with 2 (after its box) when it is missing.
void loadfiles();
// The first slot of the table holding name, or -1.
int16_t app_slot(const char* name);
// Fills des1, des2, icn, ico and st of o from a description "des1;des2;icn;ico;TO".
void splitdesc(const char* slot, OBJECTE& o);
// Offers every program of "found.app", writes the confirmed ones into a new folder file and
// adds its folder object to the desktop. The exit code.
int install();

} // namespace vlm::apps
