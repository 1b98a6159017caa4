#pragma once

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gfx/GLV.h"
#include "platform/PlainWindow.h"
#include "platform/XDisplay.h"

namespace saver_test {

// A fresh temporary folder that is the current folder while it lives, as the saver's data folder
// is during a run.
class CurrentTempFolder {
  public:
    CurrentTempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "quindle-saver-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
    }
    ~CurrentTempFolder() {
        std::filesystem::current_path(previous_);
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    CurrentTempFolder(const CurrentTempFolder&) = delete;
    CurrentTempFolder& operator=(const CurrentTempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

// A real window with a double-buffered GL view on the test's X server (tools/with-xvfb).
struct GlWindow {
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 120;

    static bool DisplayReady() {
        std::string error;
        const bool ready = platform::OpenDisplay(error);
        if (!ready) {
            ADD_FAILURE() << error << " (run the GL tests under tools/with-xvfb)";
        }
        return ready;
    }

    platform::PlainWindow window{kWidth, kHeight};
    GLV view{window, 1};
};

// The back buffer as RGB bytes, bottom row first. The view keeps the shown picture there.
inline std::vector<uint8_t> ReadBackBuffer() {
    std::vector<uint8_t> pixels(size_t(GlWindow::kWidth) * GlWindow::kHeight * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, GlWindow::kWidth, GlWindow::kHeight, GL_RGB, GL_UNSIGNED_BYTE,
                 pixels.data());
    return pixels;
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
