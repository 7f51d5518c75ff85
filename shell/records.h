// The shell's shared records: an open folder window (FOLDER), an object (OBJECTE, stored byte
// for byte in folder files and handed to the properties module) and the configuration
// (CONFIG, stored byte for byte as "SETUP.CFG"), with the layout of the folder file.
#pragma once

#include <cstddef>
#include <cstdint>

// Fixed text fields of a FOLDER, terminator included.
constexpr int kFolderTitleBytes = 32;
constexpr int kFolderFileBytes = 13; // an 8.3 name, no directory

// An open folder window: a node of the list of open folders, from desk (bottom) to grp (top).
struct FOLDER {
    int16_t x1, y1;              // top-left corner of the window
    int16_t x2, y2;              // bottom-right corner, inclusive
    char txt[kFolderTitleBytes]; // title
    char file[kFolderFileBytes]; // the folder file, in the shell's directory
    FOLDER* bef;                 // the node below, null for the desktop
    FOLDER* next;                // the node above, null for the top node
};

// Fixed fields of an OBJECTE, terminator included.
constexpr int kObjIcnBytes = 13;
constexpr int kObjIcoBytes = 9;
constexpr int kObjDesBytes = 15;
constexpr int kObjPthBytes = 45;
constexpr int kObjParBytes = 20;
constexpr int kObjImageBytes = 1024; // 32x32, one byte a pixel, 16 transparent

#pragma pack(push, 1)
// An object: a 32x32 icon with two description lines standing for a program or a folder.
// Integers little-endian, as in the files (the host is little-endian).
struct OBJECTE {
    int16_t x, y;                // icon's top-left, relative to the window's (x1, y1)
    uint8_t dat[kObjImageBytes]; // icon image
    char icn[kObjIcnBytes];      // icon library the image came from
    char ico[kObjIcoBytes];      // icon name inside it
    char des1[kObjDesBytes];     // first description line
    char des2[kObjDesBytes];     // second description line
    char pth[kObjPthBytes];      // program path, or the folder's file name
    char par[kObjParBytes];      // program arguments
    uint16_t st;                 // kSt* flags
};
#pragma pack(pop)

constexpr int kObjecteBytes = 1147;
static_assert(sizeof(OBJECTE) == kObjecteBytes);
static_assert(offsetof(OBJECTE, dat) == 4 && offsetof(OBJECTE, icn) == 1028);
static_assert(offsetof(OBJECTE, ico) == 1041 && offsetof(OBJECTE, des1) == 1050);
static_assert(offsetof(OBJECTE, des2) == 1065 && offsetof(OBJECTE, pth) == 1080);
static_assert(offsetof(OBJECTE, par) == 1125 && offsetof(OBJECTE, st) == 1145);

// Bits of OBJECTE::st.
constexpr uint16_t kStDynamicArgs = 0x0001; // ask for more arguments at a full-screen launch
constexpr uint16_t kStPauseAtExit = 0x0002; // kept and edited only
constexpr uint16_t kStDragDrop = 0x0004;    // other objects may be dropped on it
constexpr uint16_t kStWindowed = 0x0008;    // runs in the DOS window
constexpr uint16_t kStMsWindows = 0x0010;   // runs through WIN.COM
constexpr uint16_t kStFolder = 0x0020;      // a folder object: pth names its file

// A folder holds at most this many objects (the array obj).
constexpr int kMaxObjects = 25;
constexpr int kObjArrayBytes = kMaxObjects * kObjecteBytes; // 28675

// The folder file: magic, count, the window's x1 y1 x2 y2 as words, then count records.
constexpr uint8_t kFolderMagic = 0xFE;
constexpr int kFolderHeaderBytes = 10;

// Fixed fields of a CONFIG, terminator included.
constexpr int kCfgColours = 6;
constexpr int kCfgSwitches = 4;
constexpr int kCfgDirBytes = 30;

// Entries of CONFIG::col.
constexpr int kColBackground = 0; // desktop background
constexpr int kColIconText = 1;   // object descriptions
constexpr int kColWindowBar = 2;  // in memory after getconfig: bar * 16 + text, packed
constexpr int kColWindowText = 3;
constexpr int kColDosBack = 4;
constexpr int kColDosText = 5;

// Entries of CONFIG::chk (0 means on).
constexpr int kChkLaunch = 0;
constexpr int kChkDelete = 1;
constexpr int kChkExit = 2;
constexpr int kChkDosPause = 3;

// The configuration, "SETUP.CFG" byte for byte.
struct CONFIG {
    uint8_t col[kCfgColours];  // colours, see kCol*
    int16_t mspeed;            // double-click time, ms
    int16_t chk[kCfgSwitches]; // confirmations, see kChk*
    char dir[kCfgDirBytes];    // the shell's directory (filled by the installation)
    char dos[kCfgDirBytes];    // directory of COMMAND.COM for the DOS window
    char win[kCfgDirBytes];    // directory of WIN.COM
};

constexpr int kConfigBytes = 106;
static_assert(sizeof(CONFIG) == kConfigBytes);
static_assert(offsetof(CONFIG, mspeed) == 6 && offsetof(CONFIG, chk) == 8);
static_assert(offsetof(CONFIG, dir) == 16 && offsetof(CONFIG, dos) == 46);
static_assert(offsetof(CONFIG, win) == 76);
