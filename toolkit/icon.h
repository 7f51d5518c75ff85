// Icons and icon buttons: the 1024-byte icon image, finding an icon by name in an ".ICN"
// library file, drawing an image, and the push button that shows one.
//
// An icon image is 32 rows of 32 bytes, top row first, left pixel first; a byte is a colour
// index, and kIconTransparent leaves the pixel beneath as it was. An ".ICN" library is a 2-byte
// version and a 2-byte count of records (little-endian), then the records, each an 8-byte name
// (zero-padded, no terminator at 8 characters) followed by its image.
//
// loadicn reads a library as it really is, whatever its header claims:
//  - reading stops at the end of the file: a count larger than the records present reads the
//    records present and no more;
//  - a record cut short by the end of the file is not a record: it never matches;
//  - a count of 0 or below, and a file shorter than its 4-byte header, hold no records;
//  - a read error counts as the end of the file;
//  - names match without regard to case for the letters a-z only (other bytes, code page 437
//    letters included, must be equal), on at most kIcnNameBytes characters; a null name
//    matches nothing.
// Every miss fills dest with kIconTransparent and answers 0; only a library that cannot be opened
// (or a null file name or dest) answers -1 and leaves dest alone. Nothing is ever written past
// the kIconBytes of dest, and no name is read past its terminator.
//
// icodrw draws every byte that is not kIconTransparent, as ppixel does (its low four bits), and
// clips to the screen like every drawing routine.
#pragma once

#include "toolkit/button.h"

#include <cstdint>

// The icon image.
constexpr int kIconSidePx = 32;
constexpr int kIconBytes = kIconSidePx * kIconSidePx; // 1024
constexpr uint8_t kIconTransparent = 16;

// The ".ICN" library file.
constexpr int16_t kIcnVersion = 255; // written by the libraries; loadicn does not check it
constexpr int kIcnHeaderBytes = 4;   // version, count
constexpr int kIcnNameBytes = 8;
constexpr int kIcnRecordBytes = kIcnNameBytes + kIconBytes; // 1032

// The icon button: an outline round a bevelled face, the icon inside it.
constexpr int kIbtnSizePx = 38;             // the button covers x1 .. x1 + 38, y1 .. y1 + 38
constexpr int kIbtnHitWidthPx = 36;         // ipressibtn answers on x1 .. x1 + 36 only
constexpr int kIbtnIconOffsetPx = 3;        // the icon of a raised button; one more when sunken
constexpr uint32_t kIbtnPressMs = kPressMs; // the pressed look lasts this long (200 ms)

// A push button showing an icon. st: 0 raised, 1 sunken, 2 pressed (only during a press).
struct IBUTTON {
    int16_t x1, y1;
    int16_t st;
    uint8_t dat[kIconBytes];
};

// Finds icon nm in library fle and copies its image to dest (kIconBytes), or fills dest with
// kIconTransparent when it is not there: 0. -1 when the library cannot be opened.
int16_t loadicn(const char* fle, const char* nm, uint8_t* dest);
// Draws icon image dat with its top-left pixel at (x, y); transparent bytes draw nothing. Does
// not hide the pointer: callers hide it around the call.
void icodrw(int x, int y, const uint8_t* dat);
// Fills b: corner (x1, y1), st 0, and icon nm of library fle (dat kept when fle cannot be opened).
void ibtnset(IBUTTON* b, int x1, int y1, const char* fle, const char* nm);
// Draws b; a pressed button (st 2) shows the press for kIbtnPressMs and ends raised (st 0).
void ibtndrw(IBUTTON* b);
// -1 when the pointer lies on b (x1 .. x1 + 36, y1 .. y1 + 38), after showing the press; else
// 0. The mouse buttons are not looked at.
int16_t ipressibtn(IBUTTON* b);
