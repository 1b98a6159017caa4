/*
 * Combines a module's requirements with the shell's floor, which can raise a minimum but not lower
 * it.
 */
#include "shell/Requirements.h"

#include <algorithm>

#include "saver/SaverModule.h"

void RaiseToShellMinima(HardwareRequirements& requirements) {
    requirements.minTextureUnits = std::max(requirements.minTextureUnits, 2);
    requirements.minMaxTextureSize = std::max(requirements.minMaxTextureSize, 512);
    if (IndexOfNoCase(requirements.requiredExtensions, "GL_ARB_multitexture") < 0) {
        requirements.requiredExtensions.push_back("GL_ARB_multitexture");
    }
}

HardwareRequirements EffectiveRequirements(const SaverModule& module) {
    HardwareRequirements requirements;
    // The module writes its values first; raised before this call, the minima could be
    // overwritten.
    module.DefaultRequirements(requirements);
    RaiseToShellMinima(requirements);
    return requirements;
}
