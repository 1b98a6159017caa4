/*
 * Checks what one rendered frame sends to GL and what it leaves behind. The main test draws in
 * feedback mode, where GL writes transformed vertices to an array instead of pixels; Polygons
 * decodes that array, Quads joins split quads again, and the result is compared with the corners
 * from ComputeCloudVertices. Other tests read pixels, matrices and blend state after ordinary
 * frames. The last one builds a Saver over a damaged data file.
 */
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <memory>
#include <vector>

#include "saver/ondrelle/Ondrelle.h"
#include "saver/ondrelle/QuadCloud.h"
#include "saver/ondrelle/Saver.h"
#include "tests/support/GlView.h"
#include "tests/support/TempFolder.h"

namespace {

using testing_support::CurrentTempFolder;
using testing_support::GlWindow;

// One vertex as GL's feedback reports it: window position and the clamped colour.
struct FedVertex {
    // Window x and y are in pixels, and the third value is the depth.
    std::array<float, 3> window;
    std::array<float, 4> colour;
};

// The polygons of a feedback buffer in GL_3D_COLOR form; other tokens are stepped over.
std::vector<std::vector<FedVertex>> Polygons(const std::vector<GLfloat>& buffer, int used) {
    // Three floats of position and four of RGBA colour make up each vertex in this form.
    constexpr int kVertexFloats = 7;
    auto vertexAt = [&](int at) {
        FedVertex v;
        std::copy_n(&buffer[size_t(at)], 3, v.window.begin());
        std::copy_n(&buffer[size_t(at) + 3], 4, v.colour.begin());
        return v;
    };
    std::vector<std::vector<FedVertex>> polygons;
    int at = 0;
    while (at < used) {
        // Tokens and counts are stored as floats among the coordinates, so they are cast back
        // before use.
        const int token = int(buffer[size_t(at++)]);
        switch (token) {
            case GL_POLYGON_TOKEN: {
                // A polygon token is followed by its vertex count and then by that many vertices:
                // 2 + 4 * 7 = 30 floats for a quad.
                const int count = int(buffer[size_t(at++)]);
                std::vector<FedVertex> polygon;
                for (int n = 0; n < count; ++n, at += kVertexFloats) {
                    polygon.push_back(vertexAt(at));
                }
                polygons.push_back(polygon);
                break;
            }
            case GL_POINT_TOKEN:
            case GL_BITMAP_TOKEN:
            case GL_DRAW_PIXEL_TOKEN:
            case GL_COPY_PIXEL_TOKEN:
                at += kVertexFloats;
                break;
            case GL_LINE_TOKEN:
            case GL_LINE_RESET_TOKEN:
                at += 2 * kVertexFloats;
                break;
            case GL_PASS_THROUGH_TOKEN:
                at += 1;
                break;
            default:
                // Without knowing the token there is no telling how many floats belong to it, so
                // reading cannot go on. The polygons found so far are returned.
                ADD_FAILURE() << "unknown feedback token " << token;
                return polygons;
        }
    }
    return polygons;
}

// Exact comparison is meant here: both triangles of a split quad should report a shared corner
// with identical floats.
bool SameVertex(const FedVertex& a, const FedVertex& b) {
    return a.window == b.window && a.colour == b.colour;
}

// The quads behind the polygons: a driver may report each quad whole, or as the two triangles
// (v0, v1, v3) and (v1, v2, v3).
std::vector<std::array<FedVertex, 4>> Quads(const std::vector<std::vector<FedVertex>>& polygons) {
    std::vector<std::array<FedVertex, 4>> quads;
    for (size_t n = 0; n < polygons.size(); ++n) {
        const auto& first = polygons[n];
        if (first.size() == 4) {
            quads.push_back({first[0], first[1], first[2], first[3]});
            continue;
        }
        // The shared edge proves the pair: the second triangle must start with v1, the first one's
        // middle vertex, and end with v3, the first one's last. The size checks come first so that
        // no missing vertex is read.
        const bool split =
            first.size() == 3 && n + 1 < polygons.size() && polygons[n + 1].size() == 3 &&
            SameVertex(polygons[n + 1][0], first[1]) && SameVertex(polygons[n + 1][2], first[2]);
        if (!split) {
            ADD_FAILURE() << "polygon " << n << " with " << first.size()
                          << " vertices is no part of a quad";
            return quads;
        }
        // The second triangle adds only v2, its middle vertex. The order v0, v1, v2, v3 is
        // restored here, because the test below matches corners by position.
        quads.push_back({first[0], first[1], polygons[n + 1][1], first[2]});
        // The second triangle is used up, so the loop must step over it as well.
        ++n;
    }
    return quads;
}

// GL limits colours to 0 to 1 before feedback reports them, while the computed corners are
// unclamped. A blue of 1.249 must be compared as 1, a red of -0.301 as 0.
float Clamped(float value) {
    return std::min(1.0f, std::max(0.0f, value));
}

// Gives each test an empty current folder and a GL window. The window is held by pointer because
// it may only be made once SetUp has found a display. It is declared after the folder, so it goes
// first at the end.
class SaverFrameTest : public testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test meets a null gl_.
        ASSERT_TRUE(testing_support::HaveDisplay()) << "these tests need X";
        gl_ = std::make_unique<GlWindow>();
        Ondrelle().AfterIntro();
    }

    CurrentTempFolder folder_;  // holds no data file
    std::unique_ptr<GlWindow> gl_;
};

TEST_F(SaverFrameTest, EachFrameSendsTheFadeQuadThenTheCloudCornersInOrder) {
    Saver saver(gl_->view, nullptr, 1000);

    // A projection that holds the whole scene, so clipping changes no polygon.
    glMatrixMode(GL_PROJECTION);
    // glOrtho multiplies the current matrix, so without this the earlier projection would stay
    // mixed in.
    glLoadIdentity();
    glOrtho(-100, 100, -100, 100, -100, 100);
    glMatrixMode(GL_MODELVIEW);

    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(testing::Message() << "frame " << frame + 1);
        const float timeBefore = saver.runningTime();
        // 60 quads need 60 * 30 = 1800 floats, or 120 * 23 = 2760 when each is split into two
        // triangles. On overflow glRenderMode returns a negative number, which the check of used
        // catches.
        std::vector<GLfloat> buffer(20000);
        // GL needs the buffer before it enters feedback mode, so this call must come first.
        glFeedbackBuffer(GLsizei(buffer.size()), GL_3D_COLOR, buffer.data());
        glRenderMode(GL_FEEDBACK);
        saver.RenderFrame();
        // Leaving feedback mode returns how many floats were written. Only that part of the buffer
        // holds data.
        const int used = glRenderMode(GL_RENDER);
        ASSERT_GT(used, 0);
        const float t = saver.runningTime();
        EXPECT_EQ(t, NextRunningTime(timeBefore));

        // The matrices the frame drew with, to place the expected corners in the window.
        GLdouble model[16], projection[16];
        GLint viewport[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, model);
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        glGetIntegerv(GL_VIEWPORT, viewport);
        // Projects a scene point with the frame's own matrices and compares x and y to within 0.02
        // pixel. Depth is computed but not compared.
        auto expectAt = [&](const FedVertex& fed, float x, float y, float z) {
            GLdouble wx, wy, wz;
            gluProject(x, y, z, model, projection, viewport, &wx, &wy, &wz);
            EXPECT_NEAR(fed.window[0], wx, 0.02);
            EXPECT_NEAR(fed.window[1], wy, 0.02);
        };

        const auto quads = Quads(Polygons(buffer, used));
        // One fade quad and 236 / 4 = 59 cloud quads. The check is fatal because the loops below
        // index quads up to 59.
        ASSERT_EQ(quads.size(), 1u + 59u);
        size_t vertices = 0;
        for (const auto& quad : quads) {
            vertices += quad.size();
        }
        EXPECT_EQ(vertices, 4u + 236u);

        const float fade[4][3] = {{-8, -8, 0}, {8, -8, 0}, {8, 8, 0}, {-8, 8, 0}};
        for (int n = 0; n < 4; ++n) {
            expectAt(quads[0][n], fade[n][0], fade[n][1], fade[n][2]);
            EXPECT_FLOAT_EQ(quads[0][n].colour[0], 0.0f);
            // An alpha of 0.02 lets 98 % of the old picture through when the black quad is blended
            // over it.
            EXPECT_NEAR(quads[0][n].colour[3], 0.02f, 1e-6);
        }

        CloudVertices corners;
        ComputeCloudVertices(t, corners);
        for (size_t n = 0; n < corners.size(); ++n) {
            SCOPED_TRACE(testing::Message() << "corner " << n);
            // Quad 0 is the fade, so corner 5 is found at quads[1 + 5 / 4][5 % 4], which is
            // quads[2][1].
            const FedVertex& fed = quads[1 + n / 4][n % 4];
            expectAt(fed, corners[n].x, corners[n].y, corners[n].z);
            EXPECT_NEAR(fed.colour[0], Clamped(corners[n].red), 1e-5);
            EXPECT_NEAR(fed.colour[1], Clamped(corners[n].green), 1e-5);
            EXPECT_NEAR(fed.colour[2], Clamped(corners[n].blue), 1e-5);
            EXPECT_NEAR(fed.colour[3], 0.01f, 1e-6);
            // Stops at the first corner that fails, since one wrong matrix would otherwise report
            // the same fault for all 236.
            if (HasFailure()) {
                return;
            }
        }
    }
}

// Once the clearing frames are over, a frame darkens what the buffer held by 2 % (blending
// over it, not adding black to it) and looks at the scene from (0, 2, 10).
TEST_F(SaverFrameTest, AFrameDarkensWhatWasThereAndLooksFromTwoUpAndTenBack) {
    Saver saver(gl_->view, nullptr, 1000);
    // While the count is above zero a frame wipes the buffer, and the grey laid down below would
    // be lost.
    while (saver.clearFramesLeft() > 0) {
        saver.RenderFrame();
    }
    glClearColor(0.8f, 0.8f, 0.8f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    saver.RenderFrame();
    // A corner the cloud leaves alone: only the darkening reaches it. 204 × 0.98 is 199.9.
    // Mesa's software driver keeps the back buffer through the swap; the window is not mapped,
    // so its front buffer holds nothing to read.
    std::array<uint8_t, 4> pixel{};
    glReadBuffer(GL_BACK);
    glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    for (int channel = 0; channel < 3; ++channel) {
        EXPECT_NEAR(pixel[size_t(channel)], 200, 1) << "channel " << channel;
    }

    // The eye in world space: minus the transposed rotation applied to the translation.
    GLdouble model[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    const double expectedEye[3] = {0.0, 2.0, 10.0};
    for (int j = 0; j < 3; ++j) {
        double eye = 0;
        for (int i = 0; i < 3; ++i) {
            // GL stores matrices by column, so model[j * 4 + i] is row i of column j and model[12
            // + i] is the translation. With no rotation, a translation of (0, -2, -10) gives the
            // eye (0, 2, 10).
            eye -= model[j * 4 + i] * model[12 + i];
        }
        EXPECT_NEAR(eye, expectedEye[j], 1e-5) << "coordinate " << j;
    }
}

TEST_F(SaverFrameTest, FrameLeavesTheAdditiveBlendForTheNextFrame) {
    Saver saver(gl_->view, nullptr, 1000);
    saver.RenderFrame();
    GLint source = 0, destination = 0;
    glGetIntegerv(GL_BLEND_SRC, &source);
    glGetIntegerv(GL_BLEND_DST, &destination);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(source, GL_SRC_ALPHA);
    EXPECT_EQ(destination, GL_ONE);
    // GL holds an error until it is read, so this also catches one raised earlier in the frame.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(SaverFrameTest, ClearingCountOnlyFallsAndTheClockAdvancesOneStepPerFrame) {
    Saver saver(gl_->view, nullptr, 1000);
    for (int frame = 0; frame < 4; ++frame) {
        const int32_t leftBefore = saver.clearFramesLeft();
        const float timeBefore = saver.runningTime();
        saver.RenderFrame();
        // The count stops at zero: starting from 2, it reads 1, 0, 0 and 0 after the four frames.
        EXPECT_EQ(saver.clearFramesLeft(), std::max(0, leftBefore - 1));
        EXPECT_EQ(saver.runningTime(), NextRunningTime(timeBefore));
    }
}

TEST_F(SaverFrameTest, DamagedDataFileFailsTheConstructionWithItsOwnError) {
    std::ofstream("Ondrelle.dat", std::ios::binary) << "\x05";
    std::string expected;
    try {
        DatFile direct("Ondrelle.dat");
    } catch (const std::exception& error) {
        expected = error.what();
    }
    // Had DatFile accepted the file, expected would still be empty and the comparison below would
    // prove nothing.
    ASSERT_FALSE(expected.empty());
    try {
        Saver saver(gl_->view, nullptr, 1000);
        // Reached only when the constructor did not throw. Without it the test would pass silently
        // in that case.
        ADD_FAILURE() << "the Saver was built over a damaged data file";
    } catch (const std::exception& error) {
        EXPECT_EQ(error.what(), expected);
    }
}

}  // namespace
