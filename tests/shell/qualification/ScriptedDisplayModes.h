#pragma once

#include <vector>

#include "x11/DisplayModes.h"

namespace gfxtest {

// A display that lists a fixed set of modes and records the changes asked of it.
class ScriptedDisplayModes : public x11::DisplayModeDriver {
  public:
    explicit ScriptedDisplayModes(std::vector<DisplayMode> modes) : modes_(std::move(modes)) {}

    std::vector<DisplayMode> Modes() override { return modes_; }
    bool Change(const DisplayMode& mode) override {
        if (refuse) {
            return false;
        }
        changes.push_back(mode);
        return true;
    }
    void RestoreDefault() override { ++restores; }

    bool refuse = false;
    std::vector<DisplayMode> changes;
    int restores = 0;

  private:
    std::vector<DisplayMode> modes_;
};

}  // namespace gfxtest
