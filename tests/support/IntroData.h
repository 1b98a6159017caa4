#pragma once

// For the tests of the logo intro and of the modules that play it: its data file, and the GL
// state it must give back.

#include <GL/gl.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "base/Bitmap.h"
#include "gfx/GLV.h"
#include "tools/datpack/DatWriter.h"
#include "tools/datpack/JpegEncoder.h"

namespace testing_support {

inline Bitmap Filled(int width, int height, uint8_t red, uint8_t green, uint8_t blue) {
    Bitmap image(width, height);
    for (size_t n = 0; n < image.rgb.size(); n += 3) {
        image.rgb[n] = red;
        image.rgb[n + 1] = green;
        image.rgb[n + 2] = blue;
    }
    return image;
}

// Writes "logo.dat" into the current folder with the named intro images: a light grey logo of
// 512 x 256 that is lit everywhere, and plain smoke and shine pictures.
inline void WriteLogoDat(const std::vector<std::string>& images) {
    std::vector<DatEntry> entries;
    for (const std::string& name : images) {
        const Bitmap picture =
            name == "logo1.bmp" ? Filled(512, 256, 200, 200, 200) : Filled(64, 64, 180, 160, 140);
        entries.push_back(ImageEntry(name, EncodeJpeg(picture)));
    }
    WriteDatFile("logo.dat", entries);
}

inline const std::vector<std::string> kAllIntroImages = {"logo1.bmp", "smoke.bmp", "shine.bmp"};

// The GL state that the intro changes and must give back.
struct GlStateSnapshot {
    bool blend = false;
    GLint blendSource = 0;
    GLint blendDestination = 0;
    std::array<GLfloat, 4> colour{};
    std::array<GLfloat, 4> clearColour{};
    std::array<bool, 2> texturing{};
    std::array<GLint, 2> boundTexture{};
    GLint activeTexture = 0;
    GLint attributeStackDepth = 0;
    GLint drawBuffer = 0;

    static GlStateSnapshot Take() {
        GlStateSnapshot s;
        s.blend = glIsEnabled(GL_BLEND);
        glGetIntegerv(GL_BLEND_SRC, &s.blendSource);
        glGetIntegerv(GL_BLEND_DST, &s.blendDestination);
        glGetFloatv(GL_CURRENT_COLOR, s.colour.data());
        glGetFloatv(GL_COLOR_CLEAR_VALUE, s.clearColour.data());
        glGetIntegerv(GL_ACTIVE_TEXTURE, &s.activeTexture);
        for (int unit = 0; unit < 2; ++unit) {
            gfx::glActiveTextureARB(GL_TEXTURE0_ARB + unit);
            s.texturing[size_t(unit)] = glIsEnabled(GL_TEXTURE_2D);
            glGetIntegerv(GL_TEXTURE_BINDING_2D, &s.boundTexture[size_t(unit)]);
        }
        gfx::glActiveTextureARB(GLenum(s.activeTexture));
        glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &s.attributeStackDepth);
        glGetIntegerv(GL_DRAW_BUFFER, &s.drawBuffer);
        return s;
    }

    bool operator==(const GlStateSnapshot& o) const {
        return blend == o.blend && blendSource == o.blendSource &&
               blendDestination == o.blendDestination && colour == o.colour &&
               clearColour == o.clearColour && texturing == o.texturing &&
               boundTexture == o.boundTexture && activeTexture == o.activeTexture &&
               attributeStackDepth == o.attributeStackDepth && drawBuffer == o.drawBuffer;
    }

    friend std::ostream& operator<<(std::ostream& out, const GlStateSnapshot& s) {
        out << "blend " << s.blend << " (" << s.blendSource << ", " << s.blendDestination
            << "), colour " << s.colour[0] << " " << s.colour[1] << " " << s.colour[2] << " "
            << s.colour[3] << ", clear " << s.clearColour[0] << " " << s.clearColour[1] << " "
            << s.clearColour[2] << ", texturing " << s.texturing[0] << s.texturing[1] << ", bound "
            << s.boundTexture[0] << " " << s.boundTexture[1] << ", active 0x" << std::hex
            << s.activeTexture << std::dec << ", attribute depth " << s.attributeStackDepth
            << ", draw buffer 0x" << std::hex << s.drawBuffer << std::dec;
        return out;
    }
};

// A state that differs from GL's defaults wherever the intro makes its own settings.
inline void SetDistinctState() {
    glDisable(GL_BLEND);
    glBlendFunc(GL_DST_COLOR, GL_ZERO);
    glColor4f(0.25f, 0.5f, 0.75f, 0.125f);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
}

}  // namespace testing_support
