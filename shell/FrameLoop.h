#pragma once

#include <cstdint>

#include "shell/ShellState.h"

// What one saver turn of the frame loop calls. ModuleTurns binds these to a saver module and
// its view; tests bind them to a recorder.
class SaverTurnTargets {
  public:
    virtual ~SaverTurnTargets() = default;
    virtual void FocusWindow() = 0;
    virtual void InitIntro() = 0;
    virtual int RenderIntroFrame() = 0;
    virtual void AfterIntro() = 0;
    virtual void RenderFrame() = 0;
};

// One idle turn in saver mode: the intro set-up on the first turn, intro frames until the intro
// ends, then the blend switch once and an effect frame every turn. A failed intro set-up is
// rethrown once for the error box, and the run goes on as if the intro had ended.
void SaverIdleTurn(ShellState& state, SaverTurnTargets& targets);

enum class InputEvent { MouseDown, KeyDown, MouseMove };

// The exit rules: in saver mode a click, a key or the sixth mouse move closes the window.
bool InputClosesWindow(ShellState& state, InputEvent event);

// The exit rules of a run that is always a saver run, counting its mouse moves in `mouseMoves`.
bool InputEndsSaver(int32_t& mouseMoves, InputEvent event);
