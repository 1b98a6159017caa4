#pragma once

#include <cstdint>
#include <vector>

// One size of a window icon: `size` × `size` pixels of 8-bit RGBA, top row first.
struct IconImage {
    int size = 0;
    std::vector<uint8_t> rgba;
};
