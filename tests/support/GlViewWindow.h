#pragma once

// For tests that draw through a real GL view: a window with a double-buffered view on the
// test's X server, and a temporary folder that is the current one, as the saver's data folder
// is during a run.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "fltk/PlainWindow.h"
#include "gfx/GLV.h"
#include "x11/GlxView.h"
#include "x11/XDisplay.h"

namespace testing_support {

class CurrentTempFolder {
  public:
    CurrentTempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "quindle-test-XXXXXX").string();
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
    GLV view{window, platform::MakeGlxContext(window, 1)};
};

}  // namespace testing_support
