#pragma once

#include <cstdint>

// One display mode as the display reports it. All four zero asks for the desktop's mode;
// a refresh rate of 0 is one the display did not report. `id` is the driver's own name for the
// mode (0 when it has none): two modes can show the same four values, such as 60.00 Hz and
// 59.94 Hz both read as 60, and only the id tells them apart.
struct DisplayMode {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bitsPerPixel = 0;
    uint32_t refreshRate = 0;
    uint64_t id = 0;
};

// Equal as a person sees them: the four values, not the driver's id.
inline bool operator==(const DisplayMode& a, const DisplayMode& b) {
    return a.width == b.width && a.height == b.height && a.bitsPerPixel == b.bitsPerPixel &&
           a.refreshRate == b.refreshRate;
}
