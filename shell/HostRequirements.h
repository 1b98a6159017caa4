#pragma once

#include <cstdint>
#include <string>

#include "base/HardwareRequirements.h"
#include "base/StringList.h"

class GLV;

// What the OpenGL driver of a view offers, as far as the requirements ask.
struct GlLimits {
    StringList extensions;
    int32_t maxTextureSize = 0;
    int32_t textureUnits = 0;
};

// The first OpenGL requirement that the driver misses, as one line, or an empty string when it
// meets them all. Only the driver is checked: clock, memory and benchmark are the host's concern.
std::string MissingGlFeature(const HardwareRequirements& requirements, const GlLimits& limits);

// The limits of the view's context, which must be current.
GlLimits ReadGlLimits(const GLV& view);

// The first OpenGL requirement that the view's driver misses, or an empty string: the check a
// run makes where no qualification screen runs.
std::string MissingViewFeature(const HardwareRequirements& requirements, const GLV& view);
