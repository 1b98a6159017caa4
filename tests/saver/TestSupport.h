#pragma once

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "GlViewWindow.h"
#include "gfx/FramePixels.h"
#include "gfx/GLV.h"
#include "x11/XDisplay.h"

namespace saver_test {

using testing_support::CurrentTempFolder;
using testing_support::GlWindow;

// The picture being drawn as RGB bytes, bottom row first. The view keeps the shown picture
// there (in the back buffer or in its canvas).
inline std::vector<uint8_t> ReadBackBuffer() {
    return ReadFramePixels(0, 0, GlWindow::kWidth, GlWindow::kHeight);
}

inline uint64_t SumOfChannels(const std::vector<uint8_t>& pixels) {
    uint64_t sum = 0;
    for (uint8_t value : pixels) {
        sum += value;
    }
    return sum;
}

// Share of pixels whose red, green and blue are all at least `minimum`.
inline double ShareAtLeast(const std::vector<uint8_t>& pixels, int minimum) {
    size_t count = 0;
    for (size_t n = 0; n + 2 < pixels.size(); n += 3) {
        if (pixels[n] >= minimum && pixels[n + 1] >= minimum && pixels[n + 2] >= minimum) {
            ++count;
        }
    }
    return double(count) / double(pixels.size() / 3);
}

}  // namespace saver_test
