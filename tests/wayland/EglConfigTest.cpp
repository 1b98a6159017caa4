// The EGL configuration every saver surface is made with, from what the driver offers.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "wayland/EglConfig.h"

namespace {

using wayland::EglConfigTraits;

// A single-sampled configuration with the given channel bits, depth and stencil buffers.
EglConfigTraits Config(int bits, int alpha, int depth, int stencil = 0, int samples = 0) {
    EglConfigTraits t;
    // One number serves all three colour channels, so Config(10, 2, 32) means 10 bits each of red,
    // green and blue with 2 of alpha.
    t.red = t.green = t.blue = bits;
    t.alpha = alpha;
    t.depth = depth;
    t.stencil = stencil;
    t.samples = samples;
    return t;
}

struct ChooseCase {
    const char* name;
    std::vector<EglConfigTraits> configs;
    // Index into configs of the entry that must win, or -1 when the list is empty; reordering
    // configs means changing this too.
    int expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ChooseCase; without it a failure would dump the struct's raw bytes.
void PrintTo(const ChooseCase& c, std::ostream* out) {
    *out << c.name;
}

class ChooseEglConfigTest : public testing::TestWithParam<ChooseCase> {};

TEST_P(ChooseEglConfigTest, PicksTheSaversConfiguration) {
    const ChooseCase& c = GetParam();
    EXPECT_EQ(wayland::ChooseEglConfig(c.configs), c.expected);
}

// Several cases pit two rules against each other to fix their rank: opaque with 16-bit depth beats
// alpha with 32, and opaque 10-bit channels beat 8-bit ones with alpha. Each name becomes part of
// a test name, so it must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChooseEglConfigTest,
    testing::Values(
        // Mesa's software driver on a Wayland compositor lists its 10-bit formats first.
        ChooseCase{"EightBitChannelsOverDeeperOnesListedFirst",
                   {Config(10, 0, 32), Config(10, 2, 32), Config(8, 0, 32), Config(8, 8, 32)},
                   2},
        ChooseCase{"OpaqueOverAlpha", {Config(8, 8, 32), Config(8, 0, 16)}, 1},
        ChooseCase{
            "OpaqueEvenWhenOnlyDeeperChannelsAreOpaque", {Config(8, 8, 32), Config(10, 0, 32)}, 1},
        ChooseCase{"NearestDeeperChannelsWithoutEightBits",
                   {Config(16, 0, 24), Config(10, 0, 24), Config(5, 0, 24)},
                   1},
        ChooseCase{"NoMultisampling", {Config(8, 0, 32, 0, 4), Config(8, 0, 24)}, 1},
        ChooseCase{"DeepestDepth", {Config(8, 0, 16), Config(8, 0, 32), Config(8, 0, 24)}, 1},
        ChooseCase{"NoStencilAmongEqualDepths", {Config(8, 0, 24, 8), Config(8, 0, 24)}, 1},
        ChooseCase{"EglsOrderAmongEquals", {Config(8, 0, 24), Config(8, 0, 24)}, 0},
        ChooseCase{"Nothing", {}, -1}),
    [](const testing::TestParamInfo<ChooseCase>& info) { return std::string(info.param.name); });

}  // namespace
