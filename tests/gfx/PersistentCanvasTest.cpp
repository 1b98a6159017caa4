// GoogleTest goes first: the X headers define macros that clash with its names.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <stdlib.h>

#include <array>
#include <exception>
#include <memory>
#include <string>

#include "gfx/GLV.h"
#include "tests/support/GlView.h"
#include "x11/GlxView.h"

namespace {

using namespace testing_support;
using gfx::BackBufferKeeping;
using gfx::FrameKeeping;

using Rgb = std::array<GLubyte, 3>;
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kBlue{0, 0, 255};

float DepthAt(int x, int y) {
    float depth = -1;
    glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    return depth;
}

class PersistentCanvasTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(HaveDisplay()) << "these tests need X";
        view_ = std::make_unique<GLV>(window_,
                                      x11::MakeGlxContext(window_, 1, BackBufferKeeping::Canvas),
                                      BackBufferKeeping::Canvas);
        ASSERT_EQ(view_->frameKeeping(), FrameKeeping::Canvas);
    }

    // A 160x60 picture: blue, with a red block in its top left corner (40x15 pixels), and a
    // depth of 0.5 everywhere.
    void DrawMarkedPicture() {
        glViewport(0, 0, 160, 60);
        glClearColor(0, 0, 1, 0);
        glClearDepth(0.5);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glClearColor(0, 0, 0, 0);
        glClearDepth(1.0);
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 45, 40, 15);
        glClearColor(1, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(0, 0, 0, 0);
        glDisable(GL_SCISSOR_TEST);
        ASSERT_TRUE(view_->Present());
    }

    TestWindow window_{160, 60};
    std::unique_ptr<GLV> view_;
};

TEST_F(PersistentCanvasTest, GrowingKeepsThePictureAtTheTopLeftAndClearsTheRest) {
    DrawMarkedPicture();
    window_.SetSize(200, 100);

    // The old 160x60 picture now covers x 0..159, y 40..99 (GL counts rows from the bottom).
    EXPECT_EQ(BackPixel(0, 99), kRed);
    EXPECT_EQ(BackPixel(39, 85), kRed);
    EXPECT_EQ(BackPixel(40, 99), kBlue);
    EXPECT_EQ(BackPixel(39, 84), kBlue);
    EXPECT_EQ(BackPixel(159, 40), kBlue);
    EXPECT_EQ(BackPixel(160, 99), kBlack);
    EXPECT_EQ(BackPixel(0, 39), kBlack);
    EXPECT_EQ(BackPixel(199, 0), kBlack);
    EXPECT_FLOAT_EQ(DepthAt(100, 70), 0.5f);
    EXPECT_FLOAT_EQ(DepthAt(100, 20), 1.0f);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    // The next frame draws over the kept picture and reaches the screen whole.
    glViewport(0, 0, 200, 100);
    FillRect(0.8f, 1, 0, 1, 0);
    ASSERT_TRUE(view_->Present());
    glFinish();
    const Window child = ChildOf(window_.NativeWindow());
    EXPECT_EQ(ShownPixel(child, 0, 0), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(ShownPixel(child, 100, 30), (std::array<int, 3>{0, 0, 255}));
    EXPECT_EQ(ShownPixel(child, 100, 80), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(ShownPixel(child, 199, 99), (std::array<int, 3>{0, 255, 0}));
}

TEST_F(PersistentCanvasTest, ShrinkingKeepsTheTopLeftPart) {
    DrawMarkedPicture();
    window_.SetSize(30, 20);
    EXPECT_EQ(BackPixel(0, 19), kRed);
    EXPECT_EQ(BackPixel(29, 5), kRed);
    EXPECT_EQ(BackPixel(0, 4), kBlue);
    // Growing again brings back only what the small canvas held.
    window_.SetSize(160, 60);
    EXPECT_EQ(BackPixel(29, 59), kRed);
    EXPECT_EQ(BackPixel(30, 59), kBlack);
    EXPECT_EQ(BackPixel(0, 40), kBlue);
    EXPECT_EQ(BackPixel(0, 39), kBlack);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The canvas keeps an alpha channel whatever the window has, as an X window's RGBA buffer
// does. Mesa stores a canvas without alpha in a layout of its own, which makes the copy before
// each swap into an opaque window a drawn, converting quad: a second frame's fill work.
TEST_F(PersistentCanvasTest, KeepsAlphaForEveryWindow) {
    glViewport(0, 0, 160, 60);
    glClearColor(0, 0, 1, 0.5f);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0, 0, 0, 0);
    GLubyte alpha = 0;
    glReadPixels(10, 10, 1, 1, GL_ALPHA, GL_UNSIGNED_BYTE, &alpha);
    EXPECT_EQ(alpha, 128);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(PersistentCanvasTest, AViewThatResizesResizesItsCanvas) {
    TestWindow window(120, 90);
    GLV view(window, x11::MakeGlxContext(window, 1, BackBufferKeeping::Canvas),
             BackBufferKeeping::Canvas);
    ASSERT_EQ(view.frameKeeping(), FrameKeeping::Canvas);
    window.SetSize(150, 110);
    FillRect(-1, 1, 1, 0, 0);
    view.Present();
    EXPECT_EQ(BackPixel(149, 109), kRed);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Drivers without framebuffer objects, and those that have them only as extensions, are
// played by Mesa with an older version and fewer extensions. Mesa reads both settings once per
// process, so each case runs in a process of its own.
struct OlderDriverCase {
    const char* name;
    const char* removedExtensions;
    FrameKeeping expected;
};

class OlderDriverTest : public testing::TestWithParam<OlderDriverCase> {};

int FrameKeepingOfAnOlderDriver(const OlderDriverCase& c) {
    setenv("MESA_GL_VERSION_OVERRIDE", "2.1", 1);
    setenv("MESA_EXTENSION_OVERRIDE", c.removedExtensions, 1);
    if (!HaveDisplay()) {
        return 3;
    }
    TestWindow window(64, 32);
    // Automatic would take the copying swap; a driver without one is what this is about.
    std::unique_ptr<GLV> forced;
    try {
        forced =
            std::make_unique<GLV>(window, x11::MakeGlxContext(window, 1, BackBufferKeeping::Canvas),
                                  BackBufferKeeping::Canvas);
    } catch (const std::exception&) {
        return 4;
    }
    glViewport(0, 0, 64, 32);
    FillRect(-1, 1, 1, 0, 0);
    forced->Present();
    if (BackPixel(10, 10) != kRed || glGetError() != GL_NO_ERROR) {
        return 5;
    }
    return forced->frameKeeping() == c.expected ? 0 : 6;
}

TEST_P(OlderDriverTest, KeepsFramesWithWhatTheDriverHas) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(FrameKeepingOfAnOlderDriver(GetParam())), testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(
    Drivers, OlderDriverTest,
    testing::Values(
        OlderDriverCase{"ExtensionEntryPoints", "-GL_ARB_framebuffer_object", FrameKeeping::Canvas},
        OlderDriverCase{"NoFramebufferObjects",
                        "-GL_ARB_framebuffer_object -GL_EXT_framebuffer_object",
                        FrameKeeping::SaveAndRestore},
        OlderDriverCase{"NoBlits", "-GL_ARB_framebuffer_object -GL_EXT_framebuffer_blit",
                        FrameKeeping::SaveAndRestore}),
    [](const testing::TestParamInfo<OlderDriverCase>& info) {
        return std::string(info.param.name);
    });

}  // namespace
