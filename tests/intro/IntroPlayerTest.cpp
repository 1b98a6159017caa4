/*
 * Plays the intro in a real GL window against a hand-stepped clock and checks its timing, its
 * pixels, the GL state it leaves behind and how it fails. A test sets now_ forward and then calls
 * RenderFrame, so the time step of a frame is known to the millisecond. What reached the screen is
 * read back through X, while brightness is read from GL's own pixels. Where a GL snapshot is
 * compared, it is taken before Init, because both the normal end and a failed Init must bring that
 * state back.
 */
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>
#include <stdexcept>

#include "gfx/FramePixels.h"
#include "intro/IntroPlayer.h"
#include "tests/support/GlView.h"
#include "tests/support/IntroData.h"
#include "tests/support/TempFolder.h"

namespace {

using testing_support::CurrentTempFolder;
using testing_support::GlStateSnapshot;
using testing_support::GlWindow;

// Members are destroyed in reverse order, so the window goes before the folder. Players are locals
// of the test bodies and are gone before either of them.
class IntroPlayerTest : public testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure here returns from SetUp and keeps the test body from running, so no test
        // meets a null gl_.
        ASSERT_TRUE(testing_support::HaveDisplay()) << "these tests need X";
        gl_ = std::make_unique<GlWindow>();
    }

    // A clock that moves only when the test says so.
    std::function<uint32_t()> SteppedClock() {
        // Captures the fixture rather than the current value, so a later change to now_ reaches a
        // player already built. The player must not outlive the fixture.
        return [this] { return now_; };
    }

    // Turns a throwing Init into its message. An empty string means that Init succeeded.
    std::string InitError(IntroPlayer& player) {
        try {
            player.Init(gl_->view);
        } catch (const std::exception& error) {
            return error.what();
        }
        return "";
    }

    CurrentTempFolder folder_;
    std::unique_ptr<GlWindow> gl_;
    uint32_t now_ = 5000;
};

// What the window shows on screen, read back from the X server.
class Screen {
  public:
    explicit Screen(x11::Control& window)
        : display_(x11::XDisplay()), window_(window.NativeWindow()) {}

    // Paints the window magenta on screen, over the GL view's child window: only a presented
    // frame replaces it.
    void Paint() {
        // Lets earlier GL drawing finish first, or a late frame could land on top of the magenta.
        glFinish();
        XGCValues values{};
        // By default X clips drawing to exclude child windows, which would leave the GL view
        // unpainted.
        values.subwindow_mode = IncludeInferiors;
        values.foreground = kMagenta;
        GC gc = XCreateGC(display_, window_, GCSubwindowMode | GCForeground, &values);
        XFillRectangle(display_, window_, gc, 0, 0, GlWindow::kWidth, GlWindow::kHeight);
        XFreeGC(display_, gc);
        // Waits until the server has done the fill, so it cannot arrive after the next frame and
        // hide it.
        XSync(display_, False);
    }

    bool StillPainted() {
        glFinish();
        XSync(display_, False);
        XImage* image = XGetImage(display_, window_, GlWindow::kWidth / 2, GlWindow::kHeight / 2, 1,
                                  1, AllPlanes, ZPixmap);
        if (image == nullptr) {
            ADD_FAILURE() << "cannot read the window back";
            return false;
        }
        const unsigned long pixel = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        // The mask drops bits above the 24 colour bits, which may be set in a deeper visual.
        return (pixel & 0xFFFFFF) == kMagenta;
    }

  private:
    static constexpr unsigned long kMagenta = 0xFF00FF;
    Display* display_;
    Window window_;
};

// Mean brightness of the window area over a box of the logo plane (z = 0).
double MeanBrightness(float left, float right, float bottom, float top) {
    // Uses the matrices the last frame left in GL, so call it after RenderFrame and before
    // anything changes them.
    GLdouble model[16], projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLdouble x0, y0, x1, y1, z;
    gluProject(left, bottom, 0, model, projection, viewport, &x0, &y0, &z);
    gluProject(right, top, 0, model, projection, viewport, &x1, &y1, &z);
    const int width = int(x1 - x0), height = int(y1 - y0);
    EXPECT_GT(width, 2);
    EXPECT_GT(height, 2);
    // EXPECT_GT does not stop the function, so the lower bound of 1 keeps the read and the later
    // division valid for a degenerate box.
    const std::vector<uint8_t> pixels =
        ReadFramePixels(int(x0), int(y0), std::max(1, width), std::max(1, height));
    double sum = 0;
    for (uint8_t value : pixels) {
        sum += value;
    }
    return sum / double(pixels.size());
}

TEST_F(IntroPlayerTest, PlaysToTheFirstFrameAboveTenAndEndsWithoutPresenting) {
    testing_support::WriteLogoDat(testing_support::kAllIntroImages);
    testing_support::SetDistinctState();
    // Taken after the distinct state is set, so a player that merely reset GL to its defaults
    // would be caught.
    const GlStateSnapshot before = GlStateSnapshot::Take();
    ASSERT_EQ(before.activeTexture, GL_TEXTURE0_ARB);

    IntroPlayer player(SteppedClock());
    player.Init(gl_->view);
    EXPECT_TRUE(player.running());
    Screen screen(gl_->window);

    // 0.01, then 0.99 to land on 1, then whole units up to 10 and beyond.
    ASSERT_EQ(player.RenderFrame(), 1);
    EXPECT_FLOAT_EQ(player.clock().introTime, 0.01f);
    EXPECT_FLOAT_EQ(player.frameTimes().frameFactor, 1.0f);
    // The three textures exist once the first frame has bound them.
    for (GLuint name = 1; name <= 3; ++name) {
        EXPECT_TRUE(glIsTexture(name)) << "texture " << name;
    }
    // Twelve milliseconds advance T by 0.01, so 1188 ms adds 0.99 to the first frame's 0.01.
    now_ += 1188;
    ASSERT_EQ(player.RenderFrame(), 1);
    // Exact on purpose: from a whole 1, adding whole units is exact in float, so T later reaches
    // precisely 10 and tests the boundary itself.
    ASSERT_EQ(player.clock().introTime, 1.0f);
    for (int unit = 2; unit <= 10; ++unit) {
        now_ += 1200;
        // Repainted before each frame, since a frame shown earlier would otherwise pass for this
        // one.
        screen.Paint();
        ASSERT_EQ(player.RenderFrame(), 1) << "T = " << player.clock().introTime;
        EXPECT_FLOAT_EQ(player.frameTimes().frameFactor, 100.0f);
        EXPECT_FALSE(screen.StillPainted()) << "frame at T = " << unit << " was not shown";
    }
    ASSERT_EQ(player.clock().introTime, 10.0f);  // T equal to 10 goes on

    now_ += 1200;
    screen.Paint();
    EXPECT_EQ(player.RenderFrame(), 0);
    EXPECT_FLOAT_EQ(player.clock().introTime, 11.0f);
    EXPECT_TRUE(screen.StillPainted()) << "the last frame was presented";
    EXPECT_FALSE(player.running());

    // The player is still in scope, so the last RenderFrame itself must have restored the state
    // and freed the textures, not the destructor.
    EXPECT_EQ(GlStateSnapshot::Take(), before);
    for (GLuint name = 1; name <= 3; ++name) {
        EXPECT_FALSE(glIsTexture(name)) << "texture " << name << " outlived the intro";
    }
    EXPECT_TRUE(player.particles().sparkPos.empty());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(IntroPlayerTest, FramesLeaveBothUnitsUntexturedAndUncoverTheLogoUpToTheEdge) {
    testing_support::WriteLogoDat(testing_support::kAllIntroImages);
    IntroPlayer player(SteppedClock());
    player.Init(gl_->view);

    // 120 ms frames (k = 10) up to T = 2, where the edge stands at p = -0.1.
    ASSERT_EQ(player.RenderFrame(), 1);
    // T climbs by 0.1 from 0.01, through 1.91 to about 2.01. A limit of 1.99 lies well between the
    // two, so rounding cannot change the number of frames.
    while (player.clock().introTime < 1.99f) {
        now_ += 120;
        ASSERT_EQ(player.RenderFrame(), 1);
    }
    EXPECT_NEAR(player.frameTimes().reveal, -0.1f, 0.01f);
    EXPECT_FLOAT_EQ(player.frameTimes().frameFactor, 10.0f);
    EXPECT_FLOAT_EQ(player.clock().logoAlpha, 1.0f);

    for (int unit = 0; unit < 2; ++unit) {
        gfx::glActiveTextureARB(GL_TEXTURE0_ARB + unit);
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D)) << "unit " << unit;
    }
    // The loop above leaves unit 1 active.
    gfx::glActiveTextureARB(GL_TEXTURE0_ARB);
    GLint source = 0, destination = 0;
    glGetIntegerv(GL_BLEND_SRC, &source);
    glGetIntegerv(GL_BLEND_DST, &destination);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    // This pair makes blending additive: drawn light is scaled by its alpha and added to what is
    // already there.
    EXPECT_EQ(source, GL_SRC_ALPHA);
    EXPECT_EQ(destination, GL_ONE);

    // The lit logo shows left of the edge and not yet right of it.
    const double uncovered = MeanBrightness(-0.4f, -0.25f, -0.1f, 0.1f);
    const double covered = MeanBrightness(0.15f, 0.3f, -0.1f, 0.1f);
    EXPECT_GT(uncovered, 120.0);
    EXPECT_LT(covered, uncovered / 3);

    // Particles have been born where the (everywhere lit) logo met the edge.
    int born = 0;
    for (float life : player.particles().sparkLife) {
        born += life > 0.5f ? 1 : 0;
    }
    EXPECT_GT(born, 0);
}

TEST_F(IntroPlayerTest, MissingLogoDatFailsAndLeavesTheStateAsBefore) {
    testing_support::SetDistinctState();
    const GlStateSnapshot before = GlStateSnapshot::Take();
    // No logo.dat has been written in this test, so Init has nothing to load.
    IntroPlayer player(SteppedClock());
    const std::string error = InitError(player);
    EXPECT_NE(error.find("logo.dat"), std::string::npos) << error;
    EXPECT_FALSE(player.running());
    EXPECT_EQ(GlStateSnapshot::Take(), before);
    EXPECT_TRUE(player.particles().sparkPos.empty());
}

TEST_F(IntroPlayerTest, LogoDatLackingAnImageNamesItAndLeavesTheStateAsBefore) {
    for (const std::string& missing : testing_support::kAllIntroImages) {
        SCOPED_TRACE(missing);
        std::vector<std::string> images;
        for (const std::string& name : testing_support::kAllIntroImages) {
            if (name != missing) {
                images.push_back(name);
            }
        }
        testing_support::WriteLogoDat(images);
        testing_support::SetDistinctState();
        const GlStateSnapshot before = GlStateSnapshot::Take();

        IntroPlayer player(SteppedClock());
        // Just one image is left out per round, so the message can name no other.
        EXPECT_EQ(InitError(player), "logo.dat has no image \"" + missing + "\"");
        EXPECT_FALSE(player.running());
        EXPECT_EQ(player.RenderFrame(), 0);
        // Compared after the RenderFrame call, so it also shows that drawing with a player that
        // failed to start leaves GL untouched.
        EXPECT_EQ(GlStateSnapshot::Take(), before);
    }
}

}  // namespace
