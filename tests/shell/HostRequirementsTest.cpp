// What the host demands of the OpenGL driver before the intro may run.

#include <gtest/gtest.h>

#include "saver/ondrelle/Ondrelle.h"
#include "shell/HostRequirements.h"
#include "shell/Requirements.h"

TEST(HostRequirements, TheFirstShortfallIsNamed) {
    // The demands come from the saver itself, so the 512 pixels and 2 units in the rows must
    // change along with what Ondrelle asks for.
    const HardwareRequirements requirements = EffectiveRequirements(Ondrelle());
    // More than is needed: a row below passes with the multitexture extension alone.
    const StringList good = {"GL_EXT_bgra", "GL_ARB_multitexture", "GL_ARB_texture_env_add"};
    struct Case {
        GlLimits limits;
        std::string expected;
    };
    // Extensions are checked before the numbers: the row with no extensions, size 0 and 0 units
    // falls short in all three, yet the message names the extension. A longer name that merely
    // begins with the wanted one does not count.
    const Case cases[] = {
        {{good, 512, 2}, ""},
        {{good, 16384, 8}, ""},
        // Names compare without regard to case, as the qualification screen compares them.
        {{{"gl_arb_multitexture"}, 512, 2}, ""},
        {{{"GL_EXT_bgra"}, 16384, 8}, "the OpenGL driver lacks the extension GL_ARB_multitexture"},
        {{{}, 0, 0}, "the OpenGL driver lacks the extension GL_ARB_multitexture"},
        {{{"GL_ARB_multitexture_x"}, 512, 2},
         "the OpenGL driver lacks the extension GL_ARB_multitexture"},
        {{good, 512, 1}, "the OpenGL driver offers 1 texture unit; 2 are needed"},
        {{good, 512, 0}, "the OpenGL driver offers 0 texture units; 2 are needed"},
        {{good, 256, 4}, "the OpenGL driver's largest texture is 256 pixels wide; 512 are needed"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MissingGlFeature(requirements, c.limits), c.expected)
            << c.limits.maxTextureSize << " " << c.limits.textureUnits;
    }
}
