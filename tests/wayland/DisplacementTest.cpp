// When the saver counts as displaced by another client (a locker) that took the keyboard: the
// focus changes and round trips a compositor sends, in order, and what the saver does after each.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wayland/Displacement.h"

namespace {

using wayland::Displacement;
using Action = Displacement::Action;

struct Step {
    // Focus: an enter or a leave; Shown: a surface's first frame; RoundEnd: the check round's
    // round trip came back.
    enum Kind { Focus, Shown, RoundEnd } kind;
    // Whether the saver's surfaces hold a keyboard after it.
    bool holding;
    // For RoundEnd: whether the seat has a keyboard at all.
    bool seatHasKeyboard = true;
    Action action;
    bool displaced;
};

struct DisplacementCase {
    const char* what;
    std::vector<Step> steps;
};

// The start on a seat with a keyboard and nothing else on the output: the first frame's check,
// during which the compositor gives the keyboard, and the round that confirms it.
const std::vector<Step> kStarted = {
    {Step::Shown, false, true, Action::StartRound, false},
    {Step::Focus, true, true, Action::None, false},
    {Step::RoundEnd, true, true, Action::StartRound, false},
    {Step::RoundEnd, true, true, Action::None, false},
};

std::vector<Step> AfterStart(std::vector<Step> steps) {
    steps.insert(steps.begin(), kStarted.begin(), kStarted.end());
    return steps;
}

}  // namespace

TEST(Displacement, TheSaverRestsWhileAnotherClientHoldsTheKeyboard) {
    using S = Step;
    constexpr Action kRound = Action::StartRound;
    constexpr Action kNone = Action::None;
    const DisplacementCase cases[] = {
        {"a locker takes the keyboard, then gives it back when it ends",
         AfterStart({{S::Focus, false, true, kRound, true},
                     {S::RoundEnd, false, true, kNone, true},
                     {S::Focus, true, true, kRound, true},
                     {S::RoundEnd, true, true, kNone, false}})},
        // Debian 12's sway: the locker's grab takes the keyboard, and the locker's first commit
        // hands it back to the oldest overlay, ours; once stacked below, the locker's surface
        // gets it.
        {"a keyboard handed back while the locker stays does not count",
         AfterStart({{S::Focus, false, true, kRound, true},
                     {S::Focus, true, true, kNone, true},
                     {S::RoundEnd, true, true, kRound, true},
                     {S::RoundEnd, true, true, kNone, false},
                     {S::Focus, false, true, kRound, true},
                     {S::RoundEnd, false, true, kNone, true}})},
        {"a keyboard handed back after the round is checked by one more",
         AfterStart({{S::Focus, false, true, kRound, true},
                     {S::RoundEnd, false, true, kNone, true},
                     {S::Focus, true, true, kRound, true},
                     {S::Focus, false, true, kNone, true},
                     {S::RoundEnd, false, true, kNone, true}})},
        // Stepping aside makes the compositor arrange each output again, and the keyboard may
        // go from one of our surfaces to another, through none.
        {"the keyboard moving between the saver's own surfaces",
         AfterStart({{S::Focus, false, true, kRound, true},
                     {S::Focus, true, true, kNone, true},
                     {S::Focus, false, true, kNone, true},
                     {S::Focus, true, true, kNone, true},
                     {S::RoundEnd, true, true, kRound, true},
                     {S::Focus, false, true, kNone, true},
                     {S::Focus, true, true, kNone, true},
                     {S::RoundEnd, true, true, kNone, false}})},
        {"a locker that was there first keeps the keyboard from the start",
         {{S::Shown, false, true, kRound, false},
          {S::RoundEnd, false, true, kNone, true},
          {S::Shown, false, true, kRound, true},
          {S::RoundEnd, false, true, kNone, true},
          {S::Focus, true, true, kRound, true},
          {S::RoundEnd, true, true, kNone, false}}},
        {"a seat without a keyboard never displaces the saver",
         {{S::Shown, false, false, kRound, false},
          {S::RoundEnd, false, false, kNone, false},
          {S::Shown, false, false, kRound, false},
          {S::RoundEnd, false, false, kNone, false}}},
        {"nothing counts before a frame is shown",
         {{S::Focus, false, true, kNone, false}, {S::Focus, true, true, kNone, false}}},
        {"a frame shown during a round waits for the next round's answer",
         {{S::Shown, false, true, kRound, false},
          {S::Shown, false, true, kNone, false},
          {S::RoundEnd, false, true, kRound, false},
          {S::RoundEnd, false, true, kNone, true}}},
    };
    for (const DisplacementCase& c : cases) {
        Displacement displacement;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            Action action = Action::None;
            switch (step.kind) {
                case Step::Focus:
                    action = displacement.FocusChanged(step.holding);
                    break;
                case Step::Shown:
                    action = displacement.SurfaceShown(step.holding);
                    break;
                case Step::RoundEnd:
                    ASSERT_TRUE(displacement.roundUnderWay()) << c.what << ", step " << i;
                    action = displacement.RoundEnded(step.holding, step.seatHasKeyboard);
                    break;
            }
            EXPECT_EQ(action, step.action) << c.what << ", step " << i;
            EXPECT_EQ(displacement.displaced(), step.displaced) << c.what << ", step " << i;
        }
    }
}
