/*
 * Compares what a view's OpenGL driver offers with a module's requirements and words the first
 * shortfall. ReadGlLimits gathers the limits, MissingGlFeature compares them without calling
 * OpenGL, and MissingViewFeature joins the two.
 */
#include "shell/HostRequirements.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include "gfx/GLV.h"

// Extensions come first, then texture units, then texture size; a driver that misses several is
// reported for the first alone.
std::string MissingGlFeature(const HardwareRequirements& requirements, const GlLimits& limits) {
    for (const std::string& name : requirements.requiredExtensions) {
        if (IndexOfNoCase(limits.extensions, name) < 0) {
            return "the OpenGL driver lacks the extension " + name;
        }
    }
    if (limits.textureUnits < requirements.minTextureUnits) {
        return "the OpenGL driver offers " + std::to_string(limits.textureUnits) +
               (limits.textureUnits == 1 ? " texture unit; " : " texture units; ") +
               std::to_string(requirements.minTextureUnits) + " are needed";
    }
    if (limits.maxTextureSize < requirements.minMaxTextureSize) {
        return "the OpenGL driver's largest texture is " + std::to_string(limits.maxTextureSize) +
               " pixels wide; " + std::to_string(requirements.minMaxTextureSize) + " are needed";
    }
    return "";
}

GlLimits ReadGlLimits(const GLV& view) {
    GlLimits limits;
    limits.extensions = view.extensions();
    GLint value = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
    limits.maxTextureSize = value;
    // Without this reset a failed query would leave the texture size behind as the number of
    // units.
    value = 0;
    // Without the extension the query is unknown to the driver and leaves the value at 0.
    glGetIntegerv(GL_MAX_TEXTURE_UNITS_ARB, &value);
    limits.textureUnits = value;
    // One call may clear only one of several recorded errors, so this asks until none is left.
    while (glGetError() != GL_NO_ERROR) {
        // The failed query must not be reported to the next code that asks for errors.
    }
    return limits;
}

std::string MissingViewFeature(const HardwareRequirements& requirements, const GLV& view) {
    return MissingGlFeature(requirements, ReadGlLimits(view));
}
