#include "shell/FrameLoop.h"

#include "saver/SaverModule.h"

void SaverIdleTurn(ShellState& state, SaverTurnTargets& targets) {
    if (state.firstFrame == 1) {
        targets.FocusWindow();
        state.firstFrame = 0;
        try {
            targets.InitIntro();
        } catch (...) {
            // Retrying would show the same box every turn: skip the intro instead.
            state.introRunning = 0;
            throw;
        }
    }
    if (state.introRunning == 1) {
        state.introRunning = targets.RenderIntroFrame();
        return;
    }
    if (state.postIntroPending == 1) {
        targets.AfterIntro();
        state.postIntroPending = 0;
    }
    targets.RenderFrame();
}

bool InputClosesWindow(ShellState& state, InputEvent event) {
    if (state.saverMode != 1) {
        return false;
    }
    if (event == InputEvent::MouseMove) {
        state.mouseMoveCount += 1;
        return state.mouseMoveCount > 5;
    }
    return true;
}

void ReleaseSaver(ShellState& state) {
    if (state.saver != nullptr) {
        state.saver->DestroySaver();
        state.saver = nullptr;
    }
}

void TearDown(ShellState& state, TeardownTargets& targets) {
    ReleaseSaver(state);
    if (state.glView) {
        state.glView.reset();
    }
    // A display mode set for the run goes back even when the view never came to be; the
    // restore does nothing when the mode was never changed.
    if (state.saverMode == 1) {
        targets.RestoreDisplayMode();
    }
    state.screenshot.reset();
    targets.HideWindow();
    targets.MinimizeApplication();
}
