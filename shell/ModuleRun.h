#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "base/HardwareRequirements.h"
#include "shell/ModuleTurns.h"
#include "shell/ShellState.h"

class GLV;
class SaverModule;

// One run of a saver module, as every front end drives it: the view it draws into, the check of
// the module's requirements against that view's driver, the effect's set-up, the turns of the
// frame loop and the release of it all in its fixed order. The front end keeps its window or
// surface, its options and its events, and says here what else its run has.
class ModuleRun {
  public:
    // What a front end adds to a run; whatever it leaves empty the run does without.
    struct FrontEnd {
        // The first OpenGL requirement the view's driver misses, or an empty string. Without it
        // the front end has checked the machine itself (the qualification screen) or not at all.
        std::string (*missingFeature)(const HardwareRequirements& requirements,
                                      const GLV& view) = nullptr;
        // On the first turn, before the intro starts.
        std::function<void()> focusWindow;
        // After each intro frame.
        std::function<void()> introFrameDone;
        // Reports an intro that could not start (in the words of IntroFailureLine); the effect
        // follows. Without it the failure is thrown on to the front end (the saver window's
        // error box).
        std::function<void(const std::exception& failure)> introFailed;
        // Puts back the display mode a saver run set, once the view is gone.
        std::function<void()> restoreDisplayMode;
    };

    explicit ModuleRun(SaverModule& module);
    ModuleRun(SaverModule& module, FrontEnd frontEnd);
    ~ModuleRun();
    ModuleRun(const ModuleRun&) = delete;
    ModuleRun& operator=(const ModuleRun&) = delete;

    // The run's flags, view and screenshot; the run owns the view and the screenshot.
    ShellState& state() { return state_; }
    const ShellState& state() const { return state_; }

    // Takes the view the run draws into.
    GLV& SetView(std::unique_ptr<GLV> view);

    // Checks the driver when the front end asked for it, then has the module set up its effect
    // in the view with the screenshot (if any). Throws std::runtime_error "<what is missing>,
    // which the intro needs" when the driver falls short, or the module's own set-up error.
    void Start(int32_t benchmarkScore = 0);

    // One turn of the frame loop: an intro frame, or an effect frame.
    void Turn();

    // The line that says the intro failed for `reason` and the effect follows.
    static std::string IntroFailureLine(const std::string& reason);

    // Releases the effect, then the view, then the display mode (saver runs only, even when the
    // view never came to be), then the screenshot. Runs once; the destructor calls it.
    void Release();

  private:
    SaverModule& module_;
    FrontEnd frontEnd_;
    ShellState state_;
    std::unique_ptr<ModuleTurns> turns_;
    bool released_ = false;
};
