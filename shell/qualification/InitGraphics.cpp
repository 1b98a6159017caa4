/*
 * Switches the display mode, then qualifies the machine, with both steps writing to one status
 * screen that reaches the window only when a check fails.
 */
#include "shell/qualification/InitGraphics.h"

#include "shell/qualification/DisplayModeSelection.h"
#include "shell/qualification/Qualification.h"
#include "shell/qualification/StatusScreen.h"

bool InitGraphics(std::unique_ptr<GLV>& glView, x11::Control& window,
                  const HardwareRequirements& requirements, DisplayMode requested,
                  int32_t& benchmarkScore, x11::DisplayModeDriver& displayModes,
                  const MachineProbes& probes) {
    // Sized as the window is before any mode change.
    StatusScreen status(window.ClientWidth(), window.ClientHeight());
    // Comes before the view is created, so any resize is already requested by then. A mode failure
    // throws out of this function, while a failed check below comes back as false.
    status.WriteLine(kStatusTextX, SetDisplayMode(requested, displayModes, window,
                                                  probes.processPendingMessages));
    const bool passed =
        RunQualification(status, glView, window, requirements, benchmarkScore, probes);
    // `glView` may already hold a view here, as a failed check doesn't reset it.
    if (!passed) {
        window.ShowPicture(status.Picture());
    }
    return passed;
}

bool InitGraphics(std::unique_ptr<GLV>& glView, x11::Control& window,
                  const HardwareRequirements& requirements, DisplayMode requested,
                  int32_t& benchmarkScore, x11::DisplayModeDriver& displayModes) {
    // The temporary probes live until the call returns.
    return InitGraphics(glView, window, requirements, requested, benchmarkScore, displayModes,
                        MachineProbes{});
}
