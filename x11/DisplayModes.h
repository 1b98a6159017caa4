#pragma once

#include <memory>
#include <string>
#include <vector>

#include "x11/DisplayMode.h"
#include "x11/ModeRecord.h"

struct _XDisplay;

namespace x11 {

// Where an output shows on the X screen, in pixels of the screen.
struct OutputArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // The primary output's, the one a switch changes.
    bool primary = false;
};

// The modes of the primary output and the one switch between them. Tests hand the shell a
// scripted list; the real one talks to the X server through XRandR.
class DisplayModeDriver {
  public:
    virtual ~DisplayModeDriver() = default;

    // Every mode of the primary output, in the order the server reports them.
    virtual std::vector<DisplayMode> Modes() = 0;

    // A temporary switch to one of the modes that Modes() returned. False when refused.
    virtual bool Change(const DisplayMode& mode) = 0;

    // Back to the mode the desktop had before the first Change, in a screen that holds every
    // output that shows a picture then; nothing when no Change happened.
    virtual void RestoreDefault() = 0;

    // Every output that shows a picture now, the primary first when it shows one: a switched
    // primary leaves the others as they were, for the saver to cover. None when the display
    // cannot tell.
    virtual std::vector<OutputArea> OutputAreas() { return {}; }
};

// Hears of every switch of the driver below, so that the desktop's mode can come back even when
// the run dies before it puts the mode back itself.
class ModeRecordSink {
  public:
    virtual ~ModeRecordSink() = default;

    // Whether a switch would be guarded now. A run keeps the desktop's mode when it is not.
    virtual bool MaySwitch() { return true; }

    // Before each switch: what it takes to put the desktop's mode back from the switched one.
    // False when the switch must not happen, since nothing would guard it.
    virtual bool Switching(const ModeRecord& record) = 0;

    // Right after the switch: the same record with the server's time of the switch.
    virtual void Switched(const ModeRecord& record) = 0;

    // The driver has put the desktop's mode back itself.
    virtual void Restored() = 0;
};

// The XRandR driver on the current X display. It tells `records` (borrowed, may be null) of the
// desktop's mode before and after its every switch, and when it has put that mode back.
std::unique_ptr<DisplayModeDriver> OpenXrandrDisplayModes(ModeRecordSink* records = nullptr);

// Overridden: the display shows the saver's mode, but has been set since the saver set it (the
// user chose the mode again, or changed something else), so the mode is no longer the saver's.
// Undated: the record does not say when the saver set its mode, so that cannot be told.
enum class RecordedRestore { Restored, NotNeeded, Overridden, Undated, Failed };

// How sure a restore must be that the mode shown is the saver's: a live guardian has watched the
// display and knows (ModeShown); a record found later is trusted only while the server reports
// no change since the switch (Unchanged).
enum class RecordTrust { ModeShown, Unchanged };

// For a run that died with the display switched: on `display` (Xlib's Display, borrowed), puts
// back the record's configuration, but only while the display still shows the mode the run set
// (a mode the user picked since then stays) and, with RecordTrust::Unchanged, has not been set
// since the switch. The screen is sized for the outputs that show a picture then, which need not
// be those of the run's start.
RecordedRestore RestoreRecordedMode(_XDisplay* display, const ModeRecord& record,
                                    RecordTrust trust);

// The same from the record file, with RecordTrust::Unchanged. The file goes, unless the display
// refused the change, so that the next run can try again. A record that is not applied because
// it is out of date or undated is dropped with a line on standard error.
RecordedRestore RestoreRecordedMode(_XDisplay* display, const std::string& recordPath);

}  // namespace x11
