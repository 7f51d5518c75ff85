// The double-click slider's arithmetic: where its bar ends for a double-click time, and the
// time a press at a distance into the trough sets. Both keep the old float form of the sums:
// the product is rounded to a 32-bit float first, then cut toward zero.
#pragma once

#include <cstdint>

namespace vl9setup {

// The slider's travel: (x2 - 42) - (x1 + 42) for the setup window's 300-pixel width.
constexpr int kSliderTravelPx = 216;
// The double-click times the slider gives, in milliseconds.
constexpr int16_t kSpeedMinMs = 100;
constexpr int16_t kSpeedMaxMs = 900;
// The time a step of one per cent stands for.
constexpr int kMsPerPercent = 9;

// The product of a float sum as the original arithmetic keeps it: rounded to float, then
// truncated toward zero.
inline int32_t float_trunc(double v) {
    return static_cast<int32_t>(static_cast<float>(v));
}

// The bar's length in pixels for double-click time mspeed_ms, kept within the trough so that
// a hostile configuration cannot draw it outside.
inline int bar_px(int16_t mspeed_ms) {
    const int32_t percent = float_trunc(mspeed_ms / 900.0 * 100.0);
    const int32_t b = percent * kSliderTravelPx / 100;
    return b < 0 ? 0 : b > kSliderTravelPx ? kSliderTravelPx : static_cast<int>(b);
}

// The double-click time a press dx pixels into the trough (0 .. kSliderTravelPx) sets, at
// least kSpeedMinMs.
inline int16_t speed_at(int dx_px) {
    const int32_t ms =
        kMsPerPercent * float_trunc(static_cast<double>(dx_px) / kSliderTravelPx * 100.0);
    return static_cast<int16_t>(ms < kSpeedMinMs ? kSpeedMinMs : ms);
}

} // namespace vl9setup
