#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/DisplayMode.h"

namespace platform {

// The modes of the primary output and the one switch between them. Tests hand the shell a
// scripted list; the real one talks to the X server through XRandR.
class DisplayModeDriver {
public:
    virtual ~DisplayModeDriver() = default;

    // Every mode of the primary output, in the order the server reports them.
    virtual std::vector<DisplayMode> Modes() = 0;

    // A temporary switch to one of the modes that Modes() returned. False when refused.
    virtual bool Change(const DisplayMode& mode) = 0;

    // Back to the mode the desktop had before the first Change; nothing when none happened.
    virtual void RestoreDefault() = 0;
};

// The XRandR driver on the current X display. Before its first switch it records the desktop's
// mode in the record file of this display (see ModeRecord.h), and removes the file once it has
// put that mode back.
std::unique_ptr<DisplayModeDriver> OpenXrandrDisplayModes();

enum class RecordedRestore { Restored, NotNeeded, Failed };

// For a run that died with the display switched: on a connection of its own to $DISPLAY, puts
// back the mode in the record file, but only while the display still shows the mode the run set
// (a mode the user picked since then stays). The file goes, unless the display could not be
// reached or refused the change, so that the next run can try again.
RecordedRestore RestoreRecordedMode(const std::string& recordPath);

}  // namespace platform
