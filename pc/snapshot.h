// Pictures of the board's screen: the graphics plane, or the text screen in mode 3, written
// as an indexed PNG with the 16-colour palette.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace pc {

// RGB of the 16 colours, index by index.
extern const uint8_t kPalette[16][3];

// An allocator whose elements made without a value are left as the memory holds them, so that
// a buffer can be sized and then written once (a picture is filled by whoever makes it). Its
// blocks start on a cache line, as the plane does, so that copies between them never split a
// wide load or store over two lines.
template <class T>
struct UninitAllocator : std::allocator<T> {
    static constexpr std::align_val_t kAlign{64};
    template <class U>
    struct rebind {
        using other = UninitAllocator<U>;
    };
    UninitAllocator() = default;
    template <class U>
    UninitAllocator(const UninitAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) {
        if (n > std::size_t(-1) / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(::operator new(n * sizeof(T), kAlign));
    }
    void deallocate(T* p, std::size_t) noexcept { ::operator delete(p, kAlign); }
    // An element without a value: default-initialised, which for bytes writes nothing.
    template <class U>
    void construct(U* p) noexcept(noexcept(::new (static_cast<void*>(p)) U)) {
        ::new (static_cast<void*>(p)) U;
    }
    // An element with a value, as std::allocator makes it.
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

// A picture's bytes: a vector whose resize(n) does not clear the new bytes (assign(n, v) and
// the like fill as usual). It reads as a plain byte vector where one is wanted.
struct PictureBytes : std::vector<uint8_t, UninitAllocator<uint8_t>> {
    using Base = std::vector<uint8_t, UninitAllocator<uint8_t>>;
    using Base::Base;
    using Base::operator=;
    // A copy as a plain byte vector.
    operator std::vector<uint8_t>() const { return std::vector<uint8_t>(begin(), end()); }
};

// True when two pictures' bytes are the same.
bool operator==(const PictureBytes& a, const PictureBytes& b);
// True when the bytes are those of a plain byte vector.
bool operator==(const PictureBytes& a, const std::vector<uint8_t>& b);

// The current screen as an image of palette indices (640x480 graphics, 640x400 text).
struct Picture {
    int width_px = 0, height_px = 0;
    PictureBytes pixels; // row by row, one palette index a pixel
};

// Renders what the screen shows now (the pointer is not part of the screen). Mode 3 is drawn
// with the console font (pc/console_font.h): foreground attr & 0x0F, background bits 4-7 (bit
// 7 a bright background, the VGA with blinking off), an underlined cell (Video::text_marks)
// with its row 15 in the foreground, the cursor as an underline on rows 14-15 of its cell; a
// mode other than 0x12 and 3 is black.
Picture snapshot_picture();
// The same into pic, reusing its pixels' storage when it already has the size: what a monitor
// that shows frame after frame calls.
void snapshot_picture_into(Picture& pic);
// Copies the pixels x..x+w-1 of rows y..y+h-1 of the graphics plane into a graphics picture
// (640x480, as snapshot_picture_into made it), cut to the screen; a picture of another size is
// left alone.
void snapshot_rect_into(Picture& pic, int x, int y, int w, int h);
// Writes a picture as an indexed PNG (bit depth 4, the palette above). False, with errno, when
// it cannot; no partial file is left then.
bool picture_write_png(const Picture& pic, const char* host_path);
// Reads an indexed PNG written by picture_write_png (or any 16-colour palette PNG).
// Any palette PNG of bit depth 1, 2, 4 or 8 up to 4096x4096 is read, its indices as they are;
// anything else, or a damaged file, is false and leaves pic as it was.
bool picture_read_png(const char* host_path, Picture& pic);
// Writes the current screen to a PNG file.
bool snapshot_png(const char* host_path);

} // namespace pc
