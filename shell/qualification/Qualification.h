#pragma once

#include <cstdint>
#include <memory>

#include "base/HardwareRequirements.h"
#include "gfx/GLV.h"
#include "shell/qualification/MachineProbes.h"
#include "shell/qualification/StatusScreen.h"
#include "x11/Control.h"

// Creates the GL view into `glView` (as soon as it exists, so a later failure still hands it
// to the caller), measures clock and memory, checks the driver's extensions and texture limits
// and times 10,000 triangles, writing one status line per step from the current line on. The
// first shortfall, or any failure, ends the run with an empty line and the "Exception: " line.
// Returns true when every check passed; `benchmarkScore` is written once the benchmark ran.
bool RunQualification(StatusScreen& status, std::unique_ptr<GLV>& glView, x11::Control& window,
                      const HardwareRequirements& requirements, int32_t& benchmarkScore,
                      const MachineProbes& probes);
