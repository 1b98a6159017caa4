#pragma once

#include <functional>

#include "shell/FrameLoop.h"

class GLV;
class SaverModule;

// The frame loop's saver turn bound to a module and the view it draws into: the one adapter
// through which the saver window, host mode and the off-screen renderer run a module.
class ModuleTurns : public SaverTurnTargets {
  public:
    // `focusWindow` runs on the first turn, before the intro starts; `introFrameDone` after each
    // intro frame. Either may be empty.
    ModuleTurns(SaverModule& module, GLV& view, std::function<void()> focusWindow = {},
                std::function<void()> introFrameDone = {});

    void FocusWindow() override;
    void InitIntro() override;
    int RenderIntroFrame() override;
    void AfterIntro() override;
    void RenderFrame() override;

  private:
    SaverModule& module_;
    GLV& view_;
    std::function<void()> focusWindow_;
    std::function<void()> introFrameDone_;
};
