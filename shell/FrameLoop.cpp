/*
 * Steps a saver run through set-up, intro and effect by flags in ShellState, one call per turn,
 * and decides which input ends the run.
 */
#include "shell/FrameLoop.h"

void SaverIdleTurn(ShellState& state, SaverTurnTargets& targets) {
    if (state.firstFrame == 1) {
        targets.FocusWindow();
        // Cleared before the intro set-up, so a throw there does not bring this block back next
        // turn.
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
        // The turn that ends the intro stops here too; AfterIntro and the first effect frame come
        // next turn.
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
    return InputEndsSaver(state.mouseMoveCount, event);
}

bool InputEndsSaver(int32_t& mouseMoves, InputEvent event) {
    if (event == InputEvent::MouseMove) {
        mouseMoves += 1;
        return mouseMoves > 5;
    }
    return true;
}
