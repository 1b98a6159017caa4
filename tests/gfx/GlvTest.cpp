// GoogleTest goes first: the X headers define macros that clash with its names.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <array>
#include <cmath>
#include <memory>
#include <stdexcept>

#include "gfx/GLV.h"
#include "system/ErrorWithCause.h"
#include "tests/support/GlView.h"
#include "x11/GlxView.h"
#include "x11/XDisplay.h"

namespace {

using namespace testing_support;

// Checks a GLV view from its pure helpers up to the pixels it puts on screen. Two parameterized
// suites feed flag values to RequestedPixelFormat and extension strings to SplitExtensions, and
// need no window. The other tests build a TestWindow, then a view with its own GLX context, and
// compare GL state, the X child window and pixels with expected values. They call GL directly, so
// they rely on construction leaving the view's context current. The window is declared before the
// view, so the view is destroyed first, while its window still exists.
struct PixelFormatCase {
    int flags;
    bool doubleBuffer;
    int stencilBits;
};

class RequestedPixelFormatTest : public testing::TestWithParam<PixelFormatCase> {};

// The flags may change only the double-buffer bit and the stencil size. The colour depth, depth
// buffer, pixel type and layer must come out the same for each case.
TEST_P(RequestedPixelFormatTest, FlagsSelectBufferingAndStencilOnly) {
    const PixelFormatCase& c = GetParam();
    gfx::PixelFormatDescriptor d = RequestedPixelFormat(c.flags);
    EXPECT_EQ(d.nSize, 40);
    EXPECT_EQ(d.nVersion, 1);
    uint32_t expectedFlags = gfx::PFD_DRAW_TO_WINDOW | gfx::PFD_SUPPORT_OPENGL;
    if (c.doubleBuffer) {
        expectedFlags |= gfx::PFD_DOUBLEBUFFER;
    }
    EXPECT_EQ(d.dwFlags, expectedFlags);
    EXPECT_EQ(d.iPixelType, gfx::PFD_TYPE_RGBA);
    EXPECT_EQ(d.cColorBits, 32);
    EXPECT_EQ(d.cDepthBits, 32);
    EXPECT_EQ(d.cStencilBits, c.stencilBits);
    EXPECT_EQ(d.iLayerType, gfx::PFD_MAIN_PLANE);
}

// Bit 0 asks for double buffering and bit 1 for 8 stencil bits, so 3 gives both. 0x7d is binary
// 1111101: bit 0 is set and bit 1 clear, so it must give the same result as 1.
INSTANTIATE_TEST_SUITE_P(Flags, RequestedPixelFormatTest,
                         testing::Values(PixelFormatCase{0, false, 0}, PixelFormatCase{1, true, 0},
                                         PixelFormatCase{2, false, 8}, PixelFormatCase{3, true, 8},
                                         // Bits above the two defined ones change nothing.
                                         PixelFormatCase{0x7d, true, 0}));

struct SplitCase {
    const char* text;
    StringList names;
};

class SplitExtensionsTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitExtensionsTest, SplitsAtEveryBlank) {
    EXPECT_EQ(SplitExtensions(GetParam().text), GetParam().names);
}

// A blank ends the name before it, even an empty one; text after the last blank counts only if
// there is some. So two blanks in a row give an empty name between them, a trailing blank adds
// nothing, a lone blank gives one empty name and an empty string gives none.
INSTANTIATE_TEST_SUITE_P(Cases, SplitExtensionsTest,
                         testing::Values(SplitCase{"GL_A GL_b GL_C", {"GL_A", "GL_b", "GL_C"}},
                                         SplitCase{"GL_A GL_b GL_C ", {"GL_A", "GL_b", "GL_C"}},
                                         SplitCase{"GL_A  GL_B ", {"GL_A", "", "GL_B"}},
                                         SplitCase{"", {}}, SplitCase{" ", {""}},
                                         SplitCase{"GL_ONLY", {"GL_ONLY"}}));

// --- The view on a real window -------------------------------------------------------------

std::array<GLint, 4> Viewport() {
    std::array<GLint, 4> v{};
    glGetIntegerv(GL_VIEWPORT, v.data());
    return v;
}

// OpenGL returns matrices column by column: the element at row r, column c is at index c * 4 + r.
// Index 11 is therefore row 3, column 2, and index 14 is row 2, column 3.
std::array<GLdouble, 16> Matrix(GLenum which) {
    std::array<GLdouble, 16> m{};
    glGetDoublev(which, m.data());
    return m;
}

// The projection gluPerspective builds for the view's field of view and planes.
void ExpectPerspective(const std::array<GLdouble, 16>& m, double aspect) {
    // The field of view is 50 degrees from top to bottom, and the formula needs half of it in
    // radians, hence 360 rather than 180. f is about 2.1445; at 1024 x 768 the aspect is 1.3333,
    // so m[0] is about 1.608. The planes give m[10] = 100.1 / -99.9, about -1.002, and m[14] = 20
    // / -99.9, about -0.2002.
    const double f = 1.0 / std::tan(50.0 * M_PI / 360.0);
    const double zNear = 0.1;
    const double zFar = 100.0;
    EXPECT_NEAR(m[0], f / aspect, 1e-5);
    EXPECT_NEAR(m[5], f, 1e-5);
    EXPECT_NEAR(m[10], (zFar + zNear) / (zNear - zFar), 1e-5);
    EXPECT_NEAR(m[11], -1.0, 1e-9);
    EXPECT_NEAR(m[14], 2 * zFar * zNear / (zNear - zFar), 1e-5);
    EXPECT_EQ(m[15], 0.0);
}

// Multiplies a column vector by a matrix in OpenGL's column-major layout. There is no division by
// w, which is enough for the camera matrix, where w stays 1.
std::array<double, 4> Transform(const std::array<GLdouble, 16>& m, std::array<double, 4> p) {
    std::array<double, 4> r{};
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            r[row] += m[col * 4 + row] * p[col];
        }
    }
    return r;
}

class GlvOnWindow : public testing::Test {
  protected:
    // A fatal failure in SetUp makes GoogleTest leave out the test body, so without a display
    // these tests fail here and do not go on to X calls.
    void SetUp() override { ASSERT_TRUE(testing_support::HaveDisplay()) << "these tests need X"; }
};

TEST_F(GlvOnWindow, ProjectionAndViewportFollowTheClientSizeAndKeepTheCamera) {
    TestWindow window(1024, 768);
    GLV view(window, x11::MakeGlxContext(window, 1));

    EXPECT_EQ(Viewport(), (std::array<GLint, 4>{0, 0, 1024, 768}));
    ExpectPerspective(Matrix(GL_PROJECTION_MATRIX), 1024.0 / 768.0);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);

    // The camera at (0, 1, 5) looks at the origin.
    const auto camera = Matrix(GL_MODELVIEW_MATRIX);
    // The camera matrix must move the eye point to the origin and put the point looked at straight
    // ahead on the negative z axis. Its distance is sqrt(0 + 1 + 25) = sqrt(26), about 5.1.
    auto eye = Transform(camera, {0, 1, 5, 1});
    auto centre = Transform(camera, {0, 0, 0, 1});
    EXPECT_NEAR(eye[0], 0, 1e-5);
    EXPECT_NEAR(eye[1], 0, 1e-5);
    EXPECT_NEAR(eye[2], 0, 1e-5);
    EXPECT_NEAR(centre[0], 0, 1e-5);
    EXPECT_NEAR(centre[1], 0, 1e-5);
    EXPECT_NEAR(centre[2], -std::sqrt(26.0), 1e-5);

    window.SetSize(800, 600);
    EXPECT_EQ(Viewport(), (std::array<GLint, 4>{0, 0, 800, 600}));
    ExpectPerspective(Matrix(GL_PROJECTION_MATRIX), 800.0 / 600.0);
    // Compared exactly, not within a tolerance: a resize may rebuild the projection but must not
    // touch the modelview matrix, or drawing after it would start from another camera.
    EXPECT_EQ(Matrix(GL_MODELVIEW_MATRIX), camera);

    // The child window follows the client area.
    XWindowAttributes child{};
    XGetWindowAttributes(x11::XDisplay(), ChildOf(window.NativeWindow()), &child);
    EXPECT_EQ(child.width, 800);
    EXPECT_EQ(child.height, 600);
}

TEST_F(GlvOnWindow, AZeroClientHeightStillGivesAFiniteProjection) {
    TestWindow window(640, 480);
    GLV view(window, x11::MakeGlxContext(window, 1));
    window.ReportHeight(0);
    // Called directly so that the view takes in the reported height without a real resize of the
    // window.
    view.ControlResize();
    const auto projection = Matrix(GL_PROJECTION_MATRIX);
    for (double value : projection) {
        EXPECT_TRUE(std::isfinite(value));
    }
    // An aspect of 640 is 640 / 1: a height of zero counts as one, which avoids a division by
    // zero.
    ExpectPerspective(projection, 640.0);
}

// A driver asked to draw beyond its largest viewport may crash (Mesa's software driver did in a
// window of 32767 x 32767): the view covers the part it reaches, from the top left corner.
TEST_F(GlvOnWindow, AClientAreaBeyondTheDriversViewportIsDrawnAsFarAsItReaches) {
    TestWindow window(320, 240);
    GLV view(window, x11::MakeGlxContext(window, 1));
    GLint largest[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, largest);
    ASSERT_GT(largest[1], 0);
    // Only the height goes past the limit. With a limit of 16384, for example, the window reports
    // 17384, and the viewport, the aspect ratio and the child window must all use 320 x 16384.
    window.ReportHeight(largest[1] + 1000);
    view.ControlResize();
    EXPECT_EQ(Viewport(), (std::array<GLint, 4>{0, 0, 320, largest[1]}));
    ExpectPerspective(Matrix(GL_PROJECTION_MATRIX), 320.0 / largest[1]);
    XWindowAttributes child{};
    XGetWindowAttributes(x11::XDisplay(), ChildOf(window.NativeWindow()), &child);
    EXPECT_EQ(child.width, 320);
    EXPECT_EQ(child.height, largest[1]);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_TRUE(view.Present());
    // Waits until the driver has really carried out the drawing, so a crash in it would happen
    // within this test.
    glFinish();
}

TEST_F(GlvOnWindow, ReportsTheDriverAndTheMultitextureEntryPoints) {
    TestWindow window(320, 240);
    // The entry points are globals that an earlier view in the same process may have filled.
    // Clearing them first means that the checks below prove this view's own lookup.
    gfx::glActiveTextureARB = nullptr;
    gfx::glMultiTexCoord2fARB = nullptr;
    GLV view(window, x11::MakeGlxContext(window, 1));
    EXPECT_EQ(view.renderer(), reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    EXPECT_EQ(view.version(), reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    EXPECT_EQ(view.vendor(), reinterpret_cast<const char*>(glGetString(GL_VENDOR)));
    // The driver spells the name GL_ARB_multitexture, so this also checks that the search ignores
    // case; -1 means not found.
    EXPECT_NE(IndexOfNoCase(view.extensions(), "GL_ARB_MULTITEXTURE"), -1);
    EXPECT_NE(gfx::glActiveTextureARB, nullptr);
    EXPECT_NE(gfx::glMultiTexCoord2fARB, nullptr);

    // The looked-up entry point really selects the texture unit.
    gfx::glActiveTextureARB(GL_TEXTURE1_ARB);
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &active);
    EXPECT_EQ(active, GL_TEXTURE1_ARB);
    gfx::glActiveTextureARB(GL_TEXTURE0_ARB);
}

TEST_F(GlvOnWindow, ShowsNothingBeforeTheFirstPresentAndLetsInputThrough) {
    TestWindow window(320, 240);
    GLV view(window, x11::MakeGlxContext(window, 1));
    Display* display = x11::XDisplay();
    const Window child = ChildOf(window.NativeWindow());
    ASSERT_NE(child, 0u);

    XWindowAttributes attributes{};
    XGetWindowAttributes(display, child, &attributes);
    EXPECT_EQ(attributes.map_state, IsUnmapped);
    // Selecting no input is what lets events reach the control's window.
    EXPECT_EQ(attributes.your_event_mask, 0);

    view.Present();
    XGetWindowAttributes(display, child, &attributes);
    // IsViewable means that the child and all its ancestors are mapped, so the first Present is
    // what brings the picture on screen.
    EXPECT_EQ(attributes.map_state, IsViewable);

    // A click and a key press over the GL picture arrive at the control.
    int xtestEvent = 0;
    int xtestError = 0;
    int major = 0;
    int minor = 0;
    ASSERT_TRUE(XTestQueryExtension(display, &xtestEvent, &xtestError, &major, &minor));
    int rootX = 0;
    int rootY = 0;
    Window ignored = 0;
    // XTest takes positions on the root window, so the point (100, 100) inside the child is
    // converted first.
    XTranslateCoordinates(display, child, DefaultRootWindow(display), 100, 100, &rootX, &rootY,
                          &ignored);
    // The click goes to whatever lies under the pointer, but key events follow the input focus,
    // which is therefore set explicitly. Each press below has its release, so no button or key
    // stays down on the server.
    XSetInputFocus(display, window.NativeWindow(), RevertToParent, CurrentTime);
    XTestFakeMotionEvent(display, DefaultScreen(display), rootX, rootY, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, XK_space), True, CurrentTime);
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, XK_space), False, CurrentTime);
    XSync(display, False);
    // The events reach the counters only through FLTK's event loop. The loop ends once both have
    // arrived, or after 100 turns of at most 0.05 s, about 5 s of waiting.
    for (int turn = 0; turn < 100 && (window.buttonPresses == 0 || window.keyPresses == 0);
         ++turn) {
        Fl::wait(0.05);
    }
    EXPECT_EQ(window.buttonPresses, 1);
    EXPECT_EQ(window.keyPresses, 1);
}

TEST_F(GlvOnWindow, DestructionRemovesTheResizeHandlerAndTheChildWindow) {
    TestWindow window(320, 240);
    {
        // The inner block ends the view's life while the window lives on, so that what the view
        // leaves behind on the window can be inspected.
        GLV view(window, x11::MakeGlxContext(window, 1));
        EXPECT_TRUE(window.HasResizeHandler());
        EXPECT_EQ(ChildCount(window.NativeWindow()), 1u);
    }
    EXPECT_FALSE(window.HasResizeHandler());
    EXPECT_EQ(ChildCount(window.NativeWindow()), 0u);
    EXPECT_EQ(glXGetCurrentContext(), nullptr);
    // A resize after the view is gone reaches nothing.
    window.SetSize(300, 200);
}

// A control whose window does not exist: no visual can be set on it.
class MissingWindow : public TestWindow {
  public:
    MissingWindow() : TestWindow(100, 100) {}
    unsigned long NativeWindow() override { return 0x7ffffff0; }
};

TEST_F(GlvOnWindow, AWindowThatCannotTakeTheFormatFailsConstructionCleanly) {
    MissingWindow window;
    try {
        // Either making the context or constructing the view may throw here; the handler below
        // takes both.
        GLV view(window, x11::MakeGlxContext(window, 1));
        FAIL() << "construction succeeded";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "SetPixelFormat failed");
        // The call that failed and the server's reason, for standard error.
        EXPECT_EQ(sys::CauseOf(error).rfind("XCreateWindow failed: BadWindow", 0), 0u)
            << sys::CauseOf(error);
    }
    // A handler left on the window would call into a view that was never completed.
    EXPECT_FALSE(window.HasResizeHandler());
}

// --- Trails: the back buffer keeps its picture across Present --------------------------------

TEST_F(GlvOnWindow, PresentShowsTheFrameAndKeepsItInTheBackBuffer) {
    TestWindow window(200, 100);
    GLV view(window, x11::MakeGlxContext(window, 1));

    FillRect(-1, 0, 1, 0, 0);  // left half red
    view.Present();
    // After a plain buffer swap OpenGL leaves the back buffer undefined, so finding the red here
    // shows that Present keeps the frame.
    EXPECT_EQ(BackPixel(50, 50), (std::array<GLubyte, 3>{255, 0, 0}));

    // Only the right half is drawn this time. In the 200-pixel window x from 0 to 1 covers pixels
    // 100 to 199, so pixel 50 can be red only from the kept frame.
    FillRect(0, 1, 0, 0, 1);  // right half blue, over the kept frame
    view.Present();
    EXPECT_EQ(BackPixel(50, 50), (std::array<GLubyte, 3>{255, 0, 0}));
    EXPECT_EQ(BackPixel(150, 50), (std::array<GLubyte, 3>{0, 0, 255}));

    // The next reads go through X, not GL, so the GL work has to be finished before the server is
    // asked for pixels.
    glFinish();
    const Window child = ChildOf(window.NativeWindow());
    EXPECT_EQ(ShownPixel(child, 50, 50), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(ShownPixel(child, 150, 50), (std::array<int, 3>{0, 0, 255}));
}

// A view that holds each frame until the front end shows it, with every way of keeping frames:
// the screen keeps the last frame shown until then, and the next frame is drawn over the held one.
class HeldFrames : public GlvOnWindow,
                   public testing::WithParamInterface<gfx::BackBufferKeeping> {};

TEST_P(HeldFrames, ShowOnlyWhenReleasedAndKeepTheirPicture) {
    TestWindow window(200, 100);
    // The same keeping is given to the context and to the view, since both are set up according to
    // it.
    GLV view(window, x11::MakeGlxContext(window, 1, GetParam()), GetParam());
    view.HoldSwaps(true);
    const Window child = ChildOf(window.NativeWindow());
    const auto shown = [&](int x) {
        glFinish();
        return ShownPixel(child, x, 50);
    };

    FillRect(-1, 1, 0, 1, 0);  // all green
    view.Present();
    EXPECT_TRUE(view.FrameHeld());
    ASSERT_TRUE(view.ShowHeldFrame());
    EXPECT_FALSE(view.FrameHeld());
    EXPECT_EQ(shown(50), (std::array<int, 3>{0, 255, 0}));

    FillRect(-1, 0, 1, 0, 0);  // left half red, held back
    view.Present();
    // The screen still shows green although red has been presented: while swaps are held, Present
    // alone must not change the window.
    EXPECT_EQ(shown(50), (std::array<int, 3>{0, 255, 0}));
    ASSERT_TRUE(view.ShowHeldFrame());
    EXPECT_EQ(shown(50), (std::array<int, 3>{255, 0, 0}));

    FillRect(0, 1, 0, 0, 1);  // right half blue, over the kept frame
    view.Present();
    ASSERT_TRUE(view.ShowHeldFrame());
    // Red on the left was not drawn again, so the blue frame must have been built on the picture
    // of the released one.
    EXPECT_EQ(shown(50), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(shown(150), (std::array<int, 3>{0, 0, 255}));
    // Nothing is held any more.
    EXPECT_FALSE(view.ShowHeldFrame());
}

// GoogleTest puts this in the test's name, so each value needs a distinct name made of letters,
// digits or underscores. The default branch serves Automatic, the one remaining value in the list
// below.
std::string KeepingName(const testing::TestParamInfo<gfx::BackBufferKeeping>& info) {
    switch (info.param) {
        case gfx::BackBufferKeeping::Canvas:
            return "Canvas";
        case gfx::BackBufferKeeping::SaveAndRestore:
            return "SaveAndRestore";
        default:
            return "Automatic";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKeeping, HeldFrames,
                         testing::Values(gfx::BackBufferKeeping::Automatic,
                                         gfx::BackBufferKeeping::Canvas,
                                         gfx::BackBufferKeeping::SaveAndRestore),
                         KeepingName);

}  // namespace
