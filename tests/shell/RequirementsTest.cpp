/*
 * Checks how a module's hardware minima are combined with the shell's own floor, first for the
 * real module and then for made-up requirements below, above and already at that floor.
 */
#include <gtest/gtest.h>

#include "saver/ondrelle/Ondrelle.h"
#include "shell/Requirements.h"

TEST(Requirements, ThisModulesMinimaRaisedToTheShells) {
    HardwareRequirements requirements = EffectiveRequirements(Ondrelle());
    EXPECT_EQ(requirements.minCpuMHz, 350);
    EXPECT_EQ(requirements.minRamMB, 50);
    EXPECT_EQ(requirements.minMaxTextureSize, 512);
    EXPECT_EQ(requirements.minTextureUnits, 2);
    EXPECT_EQ(requirements.minTrianglesPerSec, 1000);
    EXPECT_EQ(requirements.requiredExtensions, StringList{"GL_ARB_multitexture"});
}

// Texture units and texture size become the larger of the given value and the floor of 2 and 512,
// so -5 units give 2 while 8 stay 8. The multitexture extension is appended unless it is already
// there in whatever letter case, and the module's spelling is then kept.
TEST(Requirements, RaisingKeepsHigherMinimaAndNamesTheExtensionOnce) {
    struct Case {
        HardwareRequirements given;
        int32_t units;
        int32_t size;
        StringList extensions;
    };
    const Case cases[] = {
        {{}, 2, 512, {"GL_ARB_multitexture"}},
        {{0, 0, 4096, 8, 0, {"GL_EXT_bgra"}}, 8, 4096, {"GL_EXT_bgra", "GL_ARB_multitexture"}},
        {{0, 0, -1, -5, 0, {"gl_arb_MULTITEXTURE"}}, 2, 512, {"gl_arb_MULTITEXTURE"}},
    };
    for (const Case& c : cases) {
        HardwareRequirements raised = c.given;
        RaiseToShellMinima(raised);
        EXPECT_EQ(raised.minTextureUnits, c.units);
        EXPECT_EQ(raised.minMaxTextureSize, c.size);
        EXPECT_EQ(raised.requiredExtensions, c.extensions);
        // Compared with the given value because raising must leave the processor minimum alone.
        EXPECT_EQ(raised.minCpuMHz, c.given.minCpuMHz);
    }
}
