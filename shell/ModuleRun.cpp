#include "shell/ModuleRun.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "gfx/GLV.h"
#include "saver/SaverModule.h"
#include "shell/FrameLoop.h"
#include "shell/Requirements.h"

ModuleRun::ModuleRun(SaverModule& module) : ModuleRun(module, FrontEnd()) {}

ModuleRun::ModuleRun(SaverModule& module, FrontEnd frontEnd)
    : module_(module), frontEnd_(std::move(frontEnd)) {}

ModuleRun::~ModuleRun() {
    Release();
}

GLV& ModuleRun::SetView(std::unique_ptr<GLV> view) {
    state_.glView = std::move(view);
    return *state_.glView;
}

void ModuleRun::Start(int32_t benchmarkScore) {
    GLV& view = *state_.glView;
    if (frontEnd_.missingFeature != nullptr) {
        const std::string missing = frontEnd_.missingFeature(EffectiveRequirements(module_), view);
        if (!missing.empty()) {
            throw std::runtime_error(missing + ", which the intro needs");
        }
    }
    module_.CreateSaver(view, state_.screenshot.get(), benchmarkScore);
    state_.saver = &module_;
    turns_ = std::make_unique<ModuleTurns>(module_, view, frontEnd_.focusWindow,
                                           frontEnd_.introFrameDone);
}

void ModuleRun::Turn() {
    try {
        SaverIdleTurn(state_, *turns_);
    } catch (const std::exception& failure) {
        if (!frontEnd_.introFailed) {
            throw;
        }
        // The turn has already given up the intro; the effect follows next turn.
        frontEnd_.introFailed(failure);
    }
}

std::string ModuleRun::IntroFailureLine(const std::string& reason) {
    return "the intro cannot start: " + reason + "; showing the effect without it";
}

void ModuleRun::Release() {
    if (released_) {
        return;
    }
    released_ = true;
    // The effect goes while the view it draws into still lives.
    if (state_.saver != nullptr) {
        state_.saver->DestroySaver();
        state_.saver = nullptr;
    }
    turns_.reset();
    state_.glView.reset();
    // A display mode set for the run goes back even when the view never came to be; the
    // restore does nothing when the mode was never changed.
    if (state_.saverMode == 1 && frontEnd_.restoreDisplayMode) {
        frontEnd_.restoreDisplayMode();
    }
    state_.screenshot.reset();
}
