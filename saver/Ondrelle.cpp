/*
 * Describes one saver module through free functions: its name, its fixed answers about what it
 * needs, its hardware minima and its blend state.
 */
#include "saver/SaverModule.h"

#include <GL/gl.h>

std::string SaverName() {
    return "Ondrelle";
}

bool WantsScreenshot() {
    return false;
}

bool NeedsDataFile() {
    return false;
}

bool HasCustomOptions() {
    return false;
}

bool HasSound() {
    return false;
}

// Sets the numeric minima only; a zero is met by any non-negative value.
void DefaultRequirements(HardwareRequirements& requirements) {
    requirements.minCpuMHz = 350;
    requirements.minRamMB = 50;
    requirements.minMaxTextureSize = 0;
    requirements.minTextureUnits = 0;
    requirements.minTrianglesPerSec = 1000;
}

void DefaultCustomization(StringList& lines) {
    lines.clear();
}

void ApplyCustomization(StringList& lines) {
    // This module has no options: it looks for comment lines and acts on none.
    for (const std::string& line : lines) {
        bool comment = line.compare(0, 2, "//") == 0;
        (void)comment;
    }
}

void AfterIntro() {
    // Additive blending: a colour at alpha 0.01 adds 1 % of itself to the pixel.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
}
