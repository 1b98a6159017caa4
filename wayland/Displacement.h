#pragma once

namespace wayland {

// Decides whether another client has displaced the saver: its overlays take the keyboard (they
// ask for it exclusively) and hold it until a locker's input grab or another overlay takes it.
// The saver then draws nothing and steps aside: each surface is stacked again, below the overlays
// already there.
//
// A lost keyboard may come back at once while the locker stays: Debian 12's sway hands it to the
// oldest overlay surface whenever it arranges an output, whatever input grab is active. So each
// change of focus starts a check round (the surfaces step aside, then a round trip to the
// compositor), and the focus changes that the round itself causes count for nothing. The saver
// is back only when a round that began with the keyboard ends with it.
//
// Nothing counts before the surfaces show a frame (the compositor gives an overlay the keyboard
// once it is shown). A round after each surface's first frame settles the start: a seat with a
// keyboard that it did not give the saver has it elsewhere (a locker that was there first); a
// seat without a keyboard never displaces the saver.
class Displacement {
  public:
    enum class Action { None, StartRound };

    // After an enter or a leave: whether any of the saver's surfaces holds a keyboard now.
    Action FocusChanged(bool holding);

    // A surface has committed its first frame.
    Action SurfaceShown(bool holding);

    // The round trip of the round under way came back; `seatHasKeyboard` tells whether any seat
    // offers a keyboard.
    Action RoundEnded(bool holding, bool seatHasKeyboard);

    bool displaced() const { return displaced_; }
    bool roundUnderWay() const { return roundUnderWay_; }

  private:
    Action StartRound(bool holding);

    // Whether losing the keyboard displaces the saver: once it held it, or once a check after a
    // first frame found a keyboard that it did not get.
    bool armed_ = false;
    bool displaced_ = false;
    bool roundUnderWay_ = false;
    bool heldAtRoundStart_ = false;
    // The round under way checks a first frame, or one was shown during it.
    bool checksShown_ = false;
    bool shownDuringRound_ = false;
};

}  // namespace wayland
