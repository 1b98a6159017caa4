#pragma once

#include "base/HardwareRequirements.h"

class SaverModule;

// Raises a module's minima to what the shell's intro cannot do without: 2 texture units,
// textures of 512 pixels and the extension "GL_ARB_multitexture" (added once, whatever its case).
void RaiseToShellMinima(HardwareRequirements& requirements);

// The module's requirements, raised to the shell's minima.
HardwareRequirements EffectiveRequirements(const SaverModule& module);
