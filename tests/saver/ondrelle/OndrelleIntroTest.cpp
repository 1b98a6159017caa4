// The module's intro, as the frame loop runs it through the module contract.

#include <gtest/gtest.h>

#include "saver/ondrelle/Ondrelle.h"
#include "tests/support/GlView.h"
#include "tests/support/IntroData.h"
#include "tests/support/TempFolder.h"

namespace {

using testing_support::CurrentTempFolder;
using testing_support::GlStateSnapshot;
using testing_support::GlWindow;

TEST(OndrelleIntroTest, PlaysOnceWithTheInjectedClockAndEndsForGood) {
    ASSERT_TRUE(testing_support::HaveDisplay()) << "these tests need X";
    CurrentTempFolder folder;
    GlWindow gl;
    testing_support::WriteLogoDat(testing_support::kAllIntroImages);
    const GlStateSnapshot before = GlStateSnapshot::Take();

    uint32_t now = 70000;
    Ondrelle ondrelle([&now] { return now; }, [] { return 1u; });
    SaverModule& module = ondrelle;
    module.InitIntro(gl.view);

    // T: 0.01, then 1, 2, ... 10 in 1.2-second steps; the frame at 11 ends it.
    std::vector<int> results;
    results.push_back(module.RenderIntroFrame());
    now += 1188;
    for (int frame = 0; frame < 11; ++frame) {
        results.push_back(module.RenderIntroFrame());
        now += 1200;
    }
    const std::vector<int> expected = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0};
    EXPECT_EQ(results, expected);
    EXPECT_EQ(GlStateSnapshot::Take(), before);
    EXPECT_EQ(module.RenderIntroFrame(), 0);  // ended is final
    module.DestroySaver();
}

}  // namespace
