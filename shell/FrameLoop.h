#pragma once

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

// What teardown needs from the rest of the shell, in the order it calls them.
class TeardownTargets {
  public:
    virtual ~TeardownTargets() = default;
    virtual void RestoreDisplayMode() = 0;
    virtual void HideWindow() = 0;
    virtual void MinimizeApplication() = 0;
};

// Has the module release its effect while the view still lives; nothing when there is none.
void ReleaseSaver(ShellState& state);

// Has the module release its effect, then releases the view followed by the display mode, then
// the screenshot; hides the window and minimises the application.
void TearDown(ShellState& state, TeardownTargets& targets);
