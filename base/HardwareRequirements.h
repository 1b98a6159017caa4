#pragma once

#include <cstdint>

#include "base/StringList.h"

// The minimum machine a saver module needs; 0 in a numeric field sets no minimum.
struct HardwareRequirements {
    int32_t minCpuMHz = 0;
    int32_t minRamMB = 0;
    int32_t minMaxTextureSize = 0;
    int32_t minTextureUnits = 0;
    int32_t minTrianglesPerSec = 0;
    StringList requiredExtensions;
};
