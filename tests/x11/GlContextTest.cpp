// GoogleTest goes first: the X headers define macros that clash with its names.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "gfx/GLV.h"
#include "gfx/PixelFormat.h"
#include "tests/support/GlView.h"
#include "x11/GlContext.h"
#include "x11/GlxView.h"
#include "x11/HostWindow.h"

namespace {

using namespace testing_support;
using gfx::FrameBufferTraits;

// A double-buffered window configuration on the 24-bit screen visual with the given buffers.
FrameBufferTraits Config(int depthBits, int stencilBits, bool swapCopies = true) {
    FrameBufferTraits t;
    t.windowDrawable = true;
    t.rgba = true;
    t.hasVisual = true;
    t.doubleBuffer = true;
    t.colorBits = 32;
    t.depthBits = depthBits;
    t.stencilBits = stencilBits;
    t.visualDepth = 24;
    t.swapCopies = swapCopies;
    return t;
}

template <typename Change>
FrameBufferTraits With(FrameBufferTraits t, Change change) {
    change(t);
    return t;
}

struct ChooseCase {
    const char* name;
    int flags;
    std::vector<FrameBufferTraits> configs;
    int expected;
};

class ChooseFrameBufferTest : public testing::TestWithParam<ChooseCase> {};

TEST_P(ChooseFrameBufferTest, PicksTheClosestConfiguration) {
    const ChooseCase& c = GetParam();
    EXPECT_EQ(gfx::ChooseFrameBuffer(c.configs, RequestedPixelFormat(c.flags), 24), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChooseFrameBufferTest,
    testing::Values(
        ChooseCase{"ExactDepth", 1, {Config(16, 0), Config(24, 0), Config(32, 0)}, 2},
        ChooseCase{
            "DeepestDepthWhen32IsMissing", 1, {Config(16, 0), Config(24, 8), Config(0, 0)}, 1},
        ChooseCase{"NoDepthBufferStillFits", 1, {Config(0, 0)}, 0},
        ChooseCase{"NoStencilWhenNoneAsked", 1, {Config(32, 8), Config(32, 0)}, 1},
        ChooseCase{"StencilWhenAsked", 3, {Config(32, 0), Config(24, 8)}, 1},
        ChooseCase{"StencilAskedButMissing", 3, {Config(16, 0), Config(32, 0)}, 1},
        ChooseCase{"SwapThatKeepsTheBackBuffer", 1, {Config(32, 0, false), Config(32, 0, true)}, 1},
        ChooseCase{"ScreenVisualOverDeeperOne",
                   1,
                   {With(Config(32, 0), [](auto& t) { t.visualDepth = 32; }), Config(24, 0)},
                   1},
        ChooseCase{"FastOverSlow",
                   1,
                   {With(Config(32, 0), [](auto& t) { t.slow = true; }), Config(24, 0)},
                   1},
        ChooseCase{"NoMultisampling",
                   1,
                   {With(Config(32, 0), [](auto& t) { t.samples = 4; }), Config(32, 0)},
                   1},
        ChooseCase{"NearestColourDepth",
                   1,
                   {With(Config(32, 0), [](auto& t) { t.colorBits = 24; }), Config(32, 0)},
                   1},
        ChooseCase{"SingleBufferedAsked",
                   0,
                   {Config(32, 0), With(Config(16, 0), [](auto& t) { t.doubleBuffer = false; })},
                   1},
        ChooseCase{"OnlySingleBufferedOffered",
                   1,
                   {With(Config(32, 0), [](auto& t) { t.doubleBuffer = false; })},
                   -1},
        ChooseCase{"NoVisual", 1, {With(Config(32, 0), [](auto& t) { t.hasVisual = false; })}, -1},
        ChooseCase{"NotForWindows",
                   1,
                   {With(Config(32, 0), [](auto& t) { t.windowDrawable = false; })},
                   -1},
        ChooseCase{"Nothing", 1, {}, -1}),
    [](const testing::TestParamInfo<ChooseCase>& info) { return std::string(info.param.name); });

class GlContextOnWindow : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(HaveDisplay()) << "these tests need X"; }
};

// Two frames drawn over each other, each presented; both must survive where the next frame is
// drawn and be on the screen.
void ExpectFramesAccumulate(GLV& view, TestWindow& window) {
    glViewport(0, 0, window.ClientWidth(), window.ClientHeight());
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    FillRect(-1, 0, 0, 1, 0);
    ASSERT_TRUE(view.Present());
    FillRect(0, 1, 1, 1, 0);
    ASSERT_TRUE(view.Present());
    EXPECT_EQ(BackPixel(20, 30), (std::array<GLubyte, 3>{0, 255, 0}));
    EXPECT_EQ(BackPixel(140, 30), (std::array<GLubyte, 3>{255, 255, 0}));
    glFinish();
    const Window child = ChildOf(window.NativeWindow());
    EXPECT_EQ(ShownPixel(child, 20, 30), (std::array<int, 3>{0, 255, 0}));
    EXPECT_EQ(ShownPixel(child, 140, 30), (std::array<int, 3>{255, 255, 0}));
}

struct KeepingCase {
    const char* name;
    gfx::BackBufferKeeping asked;
    gfx::FrameKeeping used;
};

class FrameKeepingOnWindow : public testing::TestWithParam<KeepingCase> {
  protected:
    void SetUp() override { ASSERT_TRUE(HaveDisplay()) << "these tests need X"; }
};

TEST_P(FrameKeepingOnWindow, FramesAccumulateAndTheCallersStateSurvives) {
    const KeepingCase& c = GetParam();
    TestWindow window(160, 60);
    GLV view(window, x11::MakeGlxContext(window, 1, c.asked), c.asked);
    EXPECT_EQ(view.frameKeeping(), c.used);

    // Keeping the frame must neither disturb nor depend on the caller's drawing state: a blend
    // function, the matrix mode and a scissor box that would cut a copy of the picture short.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDisable(GL_BLEND);
    ExpectFramesAccumulate(view, window);
    FillRect(0, 1, 0, 0, 1);
    glScissor(0, 0, 1, 1);
    glEnable(GL_SCISSOR_TEST);
    ASSERT_TRUE(view.Present());
    glDisable(GL_SCISSOR_TEST);
    glFinish();
    const Window child = ChildOf(window.NativeWindow());
    EXPECT_EQ(ShownPixel(child, 140, 30), (std::array<int, 3>{0, 0, 255}));
    EXPECT_EQ(BackPixel(140, 30), (std::array<GLubyte, 3>{0, 0, 255}));
    EXPECT_EQ(BackPixel(20, 30), (std::array<GLubyte, 3>{0, 255, 0}));

    GLint blendDst = 0;
    glGetIntegerv(GL_BLEND_DST, &blendDst);
    EXPECT_EQ(blendDst, GL_ONE);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, FrameKeepingOnWindow,
    testing::Values(
        // Mesa offers copying swaps; the automatic choice must find them.
        KeepingCase{"Automatic", gfx::BackBufferKeeping::Automatic, gfx::FrameKeeping::SwapCopies},
        KeepingCase{"Canvas", gfx::BackBufferKeeping::Canvas, gfx::FrameKeeping::Canvas},
        KeepingCase{"SaveAndRestore", gfx::BackBufferKeeping::SaveAndRestore,
                    gfx::FrameKeeping::SaveAndRestore}),
    [](const testing::TestParamInfo<KeepingCase>& info) { return std::string(info.param.name); });

TEST_F(GlContextOnWindow, StepsOutOfOrderFailWithoutHarm) {
    TestWindow window(160, 60);
    x11::GlContext context(window);
    EXPECT_FALSE(context.CreateContext());
    EXPECT_FALSE(context.MakeCurrent());
    EXPECT_FALSE(context.SwapBuffers());
}

// A host that destroys the window it lent us while we draw ends the run: the process ends with
// status 0 at the next frame, instead of drawing on with a window size the server never gave
// (Mesa's software path then reads past its buffers, or draws into a stale size).
TEST_F(GlContextOnWindow, LosingALentWindowInTheMiddleOfARunEndsTheProcessQuietly) {
    // A fresh process for the child: forking one with the driver's threads running is unsafe.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            XClient host;
            const Window lent = host.CreateWindow(160, 60, 0x203040);
            std::unique_ptr<x11::HostWindow> window = x11::HostWindow::Foreign(lent);
            GLV view(*window, x11::MakeGlxContextInLentWindow(*window, 1));
            glClear(GL_COLOR_BUFFER_BIT);
            view.Present();
            XDestroyWindow(host.display(), lent);
            XSync(host.display(), False);
            for (int frame = 0; frame < 3; ++frame) {
                glClear(GL_COLOR_BUFFER_BIT);
                view.Present();
                glFinish();
            }
            std::fprintf(stderr, "drew on after the window had gone\n");
            std::exit(1);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
