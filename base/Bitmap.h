#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A 24-bit picture: rows top-down, 3 bytes per pixel in the order red, green, blue.
struct Bitmap {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgb;

    Bitmap() = default;
    Bitmap(int32_t width, int32_t height)
        : width(width), height(height), rgb(size_t(width) * size_t(height) * 3, 0) {}

    const uint8_t* Pixel(int32_t x, int32_t y) const { return &rgb[(size_t(y) * width + x) * 3]; }
    uint8_t* Pixel(int32_t x, int32_t y) { return &rgb[(size_t(y) * width + x) * 3]; }
};
