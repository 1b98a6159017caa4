/*
 * Runs SaverIdleTurn against a recorder and compares the ordered calls of each turn, then checks
 * which input events end a run. Progress lives in ShellState between turns, so each expectation
 * depends on the turns before it. The exit tests repeat events for the same reason: the count of
 * mouse moves is carried from call to call.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "shell/FrameLoop.h"

namespace {

// Records what the frame loop calls, in order.
class Recorder : public SaverTurnTargets {
  public:
    std::vector<std::string> calls;
    int introFramesLeft = 3;
    bool introSetUpFails = false;

    void FocusWindow() override { calls.push_back("focus"); }
    void InitIntro() override {
        calls.push_back("InitIntro");
        // The call is recorded before the throw, so a failed set-up still appears in the list.
        if (introSetUpFails) {
            throw std::runtime_error("Cannot open file logo.dat");
        }
    }
    int RenderIntroFrame() override {
        calls.push_back("intro");
        // Decrements first: starting from 3, successive calls return 1, 1 and 0, and the zero
        // reports the intro's end.
        return --introFramesLeft > 0 ? 1 : 0;
    }
    void AfterIntro() override { calls.push_back("AfterIntro"); }
    void RenderFrame() override { calls.push_back("frame"); }
};

// Clears the list first, so the result holds this turn's calls alone. An exception from the turn
// passes straight through, leaving the calls made so far in the recorder.
std::vector<std::string> Turn(ShellState& state, Recorder& recorder) {
    recorder.calls.clear();
    SaverIdleTurn(state, recorder);
    return recorder.calls;
}

using Calls = std::vector<std::string>;

}  // namespace

TEST(FrameLoop, IntroThenOneTurnOfNothingThenBlendSwitchAndEffect) {
    ShellState state;
    Recorder recorder;
    EXPECT_EQ(Turn(state, recorder), (Calls{"focus", "InitIntro", "intro"}));
    EXPECT_EQ(Turn(state, recorder), (Calls{"intro"}));
    // The turn in which the intro reports its end runs nothing else.
    EXPECT_EQ(Turn(state, recorder), (Calls{"intro"}));
    EXPECT_EQ(state.introRunning, 0);
    EXPECT_EQ(Turn(state, recorder), (Calls{"AfterIntro", "frame"}));
    EXPECT_EQ(Turn(state, recorder), (Calls{"frame"}));
    EXPECT_EQ(Turn(state, recorder), (Calls{"frame"}));
}

TEST(FrameLoop, FailedIntroSetUpIsReportedOnceAndTheEffectFollows) {
    ShellState state;
    Recorder recorder;
    recorder.introSetUpFails = true;
    // Called directly because Turn would not return its list after a throw.
    EXPECT_THROW(SaverIdleTurn(state, recorder), std::runtime_error);
    EXPECT_EQ(recorder.calls, (Calls{"focus", "InitIntro"}));
    // The recorder still has three intro frames left, so the absence of "intro" and of a second
    // "InitIntro" shows that the failure ended the intro for good.
    EXPECT_EQ(Turn(state, recorder), (Calls{"AfterIntro", "frame"}));
    EXPECT_EQ(Turn(state, recorder), (Calls{"frame"}));
}

TEST(ExitRules, OnlySaverModeClosesAndTheSixthMoveDoes) {
    ShellState saver;
    saver.saverMode = 1;
    // All calls share one state: five moves are tolerated and counted there, and the sixth closes
    // the window.
    for (int move = 1; move <= 5; ++move) {
        EXPECT_FALSE(InputClosesWindow(saver, InputEvent::MouseMove)) << "move " << move;
    }
    EXPECT_TRUE(InputClosesWindow(saver, InputEvent::MouseMove));
    EXPECT_TRUE(InputClosesWindow(saver, InputEvent::KeyDown));
    EXPECT_TRUE(InputClosesWindow(saver, InputEvent::MouseDown));

    ShellState settings;
    settings.settingsMode = 1;
    for (InputEvent event : {InputEvent::KeyDown, InputEvent::MouseDown, InputEvent::MouseMove}) {
        EXPECT_FALSE(InputClosesWindow(settings, event));
    }
    // Outside saver mode a move must not even be counted.
    EXPECT_EQ(settings.mouseMoveCount, 0);
}

// The Wayland saver has no window modes: only its own count of moves.
TEST(ExitRules, ARunThatIsAlwaysASaverEndsOnTheSixthMoveOrAnyPress) {
    int32_t moves = 0;
    for (int move = 1; move <= 5; ++move) {
        EXPECT_FALSE(InputEndsSaver(moves, InputEvent::MouseMove)) << "move " << move;
    }
    EXPECT_TRUE(InputEndsSaver(moves, InputEvent::MouseMove));
    for (InputEvent press : {InputEvent::KeyDown, InputEvent::MouseDown}) {
        // A fresh counter shows that a press ends the run with no moves before it.
        int32_t none = 0;
        EXPECT_TRUE(InputEndsSaver(none, press));
    }
}
