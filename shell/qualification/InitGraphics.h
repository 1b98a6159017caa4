#pragma once

#include <cstdint>
#include <memory>

#include "base/HardwareRequirements.h"
#include "gfx/GLV.h"
#include "shell/qualification/MachineProbes.h"
#include "x11/Control.h"
#include "x11/DisplayMode.h"
#include "x11/DisplayModes.h"

// Sets the requested display mode, creates the GL view into `glView`, measures the machine and
// runs the benchmark. Returns true when every check passed. On failure the status screen has
// been drawn onto the window. Throws "Selected resolution not found!" or
// "Change resolution failed!" before anything else, with the display untouched.
bool InitGraphics(std::unique_ptr<GLV>& glView, x11::Control& window,
                  const HardwareRequirements& requirements, DisplayMode requested,
                  int32_t& benchmarkScore, x11::DisplayModeDriver& displayModes);

// The same with the measurements taken from `probes` instead of the machine itself.
bool InitGraphics(std::unique_ptr<GLV>& glView, x11::Control& window,
                  const HardwareRequirements& requirements, DisplayMode requested,
                  int32_t& benchmarkScore, x11::DisplayModeDriver& displayModes,
                  const MachineProbes& probes);
