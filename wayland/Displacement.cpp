#include "wayland/Displacement.h"

namespace wayland {

Displacement::Action Displacement::FocusChanged(bool holding) {
    armed_ = armed_ || holding;
    if (roundUnderWay_ || !armed_) {
        return Action::None;
    }
    if (!holding) {
        if (displaced_) {
            return Action::None;
        }
        // The saver stops drawing at once; the round tells whether it stays so.
        displaced_ = true;
        return StartRound(false);
    }
    return displaced_ ? StartRound(true) : Action::None;
}

Displacement::Action Displacement::SurfaceShown(bool holding) {
    if (roundUnderWay_) {
        shownDuringRound_ = true;
        return Action::None;
    }
    checksShown_ = true;
    return StartRound(holding);
}

Displacement::Action Displacement::RoundEnded(bool holding, bool seatHasKeyboard) {
    roundUnderWay_ = false;
    if (shownDuringRound_) {
        // This round began before that frame: the next one tells.
        shownDuringRound_ = false;
        checksShown_ = true;
        return StartRound(holding);
    }
    if (checksShown_) {
        checksShown_ = false;
        armed_ = armed_ || seatHasKeyboard;
    }
    armed_ = armed_ || holding;
    if (!armed_) {
        return Action::None;
    }
    if (!holding) {
        displaced_ = true;
        return Action::None;
    }
    if (heldAtRoundStart_) {
        displaced_ = false;
        return Action::None;
    }
    // The keyboard came back during the round, perhaps only because the locker's surface was not
    // there yet when the surfaces stepped aside: once more, now that it is.
    return StartRound(true);
}

Displacement::Action Displacement::StartRound(bool holding) {
    roundUnderWay_ = true;
    heldAtRoundStart_ = holding;
    return Action::StartRound;
}

}  // namespace wayland
