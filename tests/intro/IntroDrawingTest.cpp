// The intro's layers as GL's feedback reports them: where each corner lands, its colour and its
// first unit's texture coordinates; and the streak's second unit, which feedback does not
// report, as drawn pixels.

#include "intro/IntroDrawing.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gfx/FramePixels.h"
#include "tests/support/GlView.h"
#include "tests/support/IntroData.h"
#include "tests/support/TempFolder.h"

namespace {

using testing_support::GlWindow;

struct Corner {
    std::array<float, 3> position;  // object space
    std::array<float, 4> colour;
    std::array<float, 2> texture;  // unit 0
};

// One vertex as feedback gives it in GL_3D_COLOR_TEXTURE form.
struct Fed {
    std::array<float, 3> window;
    std::array<float, 4> colour;
    std::array<float, 2> texture;
};

struct Feedback {
    std::vector<Fed> vertices;
    int triangles = 0;  // each polygon of n corners counts n - 2
};

// Draws in feedback mode under a projection that holds every layer whole, so that no polygon is
// clipped: x and y from -2 to 2 over the viewport, z from -4 to 4.
Feedback Capture(const std::function<void()>& draw) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-2, 2, -2, 2, -4, 4);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    std::vector<GLfloat> buffer(100000);
    glFeedbackBuffer(GLsizei(buffer.size()), GL_3D_COLOR_TEXTURE, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const int used = glRenderMode(GL_RENDER);
    Feedback result;
    constexpr int kVertexFloats = 3 + 4 + 4;
    for (int at = 0; at < used;) {
        const int token = int(buffer[size_t(at++)]);
        if (token != GL_POLYGON_TOKEN) {
            ADD_FAILURE() << "feedback token " << token << " where a polygon was expected";
            return result;
        }
        const int count = int(buffer[size_t(at++)]);
        result.triangles += count - 2;
        for (int n = 0; n < count; ++n, at += kVertexFloats) {
            Fed v;
            std::copy_n(&buffer[size_t(at)], 3, v.window.begin());
            std::copy_n(&buffer[size_t(at) + 3], 4, v.colour.begin());
            std::copy_n(&buffer[size_t(at) + 7], 2, v.texture.begin());
            result.vertices.push_back(v);
        }
    }
    return result;
}

// Where an object-space point lands in the window under Capture's matrices.
std::array<float, 3> WindowOf(const std::array<float, 3>& p) {
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    return {float(viewport[0] + (p[0] + 2) / 4 * viewport[2]),
            float(viewport[1] + (p[1] + 2) / 4 * viewport[3]), float((-p[2] / 4 + 1) / 2)};
}

bool Matches(const Fed& fed, const Corner& corner) {
    const std::array<float, 3> window = WindowOf(corner.position);
    for (int i = 0; i < 3; ++i) {
        if (std::abs(fed.window[size_t(i)] - window[size_t(i)]) > 0.01f) {
            return false;
        }
    }
    for (int i = 0; i < 4; ++i) {
        if (std::abs(fed.colour[size_t(i)] - corner.colour[size_t(i)]) > 1e-4f) {
            return false;
        }
    }
    for (int i = 0; i < 2; ++i) {
        if (std::abs(fed.texture[size_t(i)] - corner.texture[size_t(i)]) > 1e-4f) {
            return false;
        }
    }
    return true;
}

std::string Describe(const Corner& c) {
    return "(" + std::to_string(c.position[0]) + ", " + std::to_string(c.position[1]) + ", " +
           std::to_string(c.position[2]) + ") colour (" + std::to_string(c.colour[0]) + ", " +
           std::to_string(c.colour[1]) + ", " + std::to_string(c.colour[2]) + ", " +
           std::to_string(c.colour[3]) + ") texture (" + std::to_string(c.texture[0]) + ", " +
           std::to_string(c.texture[1]) + ")";
}

struct LayerCase {
    const char* name;
    std::function<void()> draw;
    int triangles;
    std::vector<Corner> corners;  // each must be among the fed vertices
};

// At an edge p = 0.2 and a fade of 0.5.
std::vector<LayerCase> Layers() {
    const float p = 0.2f;
    const float fade = 0.5f;
    const std::array<float, 4> streakColour = {0.8f, 0.8f, 1.0f, 0.4f * fade};
    // The last of the five streak quads, whose far corners lean most: d = 0.03 × 0.8.
    const float d = 0.03f * 0.8f;
    const Vector3 sparkPos{0.1f, -0.1f, 0.3f};
    const Vector3 sparkVel{0.05f, 0.02f, -0.01f};
    return {
        {"streak",
         [=] { DrawStreak(p, fade); },
         10,
         {
             {{p + 0.01f, -0.2f, 0.0f}, streakColour, {p + 0.5f, 0.0f}},
             {{p + 0.01f, 0.2f, 0.0f}, streakColour, {p + 0.5f, 1.0f}},
             {{p - d + 0.01f, -0.2f, 1.5f}, streakColour, {p + 0.5f, 0.0f}},
             {{p - d + 0.01f, 0.2f, 1.5f}, streakColour, {p + 0.5f, 1.0f}},
             {{p + d + 0.01f, 0.2f, 0.0f}, streakColour, {p + 0.5f, 1.0f}},
         }},
        // Two strips of six quads either side of the line, drawn twice.
        {"shine",
         [=] { DrawShine(p, fade); },
         2 * 2 * 6 * 2,
         {
             {{p + 0.02f, -0.3f, 0.0f}, {1, 1, 1, fade}, {0.5f * p + 0.5f, 1.25f * -0.3f + 0.5f}},
             {{p + 0.12f, 0.3f, 0.0f}, {0, 0, 0, 0}, {0.5f * p + 0.5f, 1.25f * 0.3f + 0.5f}},
             {{p - 0.08f, 0.0f, 0.0f}, {0, 0, 0, 0}, {0.5f * p + 0.5f, 0.5f}},
         }},
        {"smoke puff",
         [] {
             DrawSmokePuff({0.3f, -0.1f, 0.7f}, 0.5f);
         },
         4,
         {
             {{0.3f, -0.1f, 0.0f}, {1, 1, 1, 0.2f * 0.5f}, {0.5f, 0.5f}},
             {{0.5f, -0.1f, 0.0f}, {1, 1, 1, 0}, {1.0f, 0.5f}},
             {{0.3f, 0.1f, 0.0f}, {1, 1, 1, 0}, {0.5f, 1.0f}},
             {{0.1f, -0.1f, 0.0f}, {1, 1, 1, 0}, {0.0f, 0.5f}},
             {{0.3f, -0.3f, 0.0f}, {1, 1, 1, 0}, {0.5f, 0.0f}},
         }},
        {"spark",
         [=] { DrawSpark(sparkPos, sparkVel, 0.75f); },
         3,
         {
             {{0.1f, -0.1f, 0.3f}, {1, 1, 1, 0.75f}, {0, 0}},
             {{0.1f - 0.035f, -0.1f - 0.014f, 0.3f + 0.007f}, {1, 0.4f, 0.3f, 0}, {0, 0}},
             {{0.1f + 0.02f - 0.009f, -0.1f + 0.008f, 0.3f - 0.004f}, {1, 0.4f, 0.3f, 0}, {0, 0}},
             {{0.1f + 0.02f + 0.009f, -0.1f + 0.008f, 0.3f - 0.004f}, {1, 0.4f, 0.3f, 0}, {0, 0}},
         }},
    };
}

TEST(IntroDrawing, EachLayerSendsItsCornersWithTheirColoursAndTextureCoordinates) {
    ASSERT_TRUE(testing_support::HaveDisplay()) << "these tests need X";
    GlWindow gl;
    for (const LayerCase& layer : Layers()) {
        SCOPED_TRACE(layer.name);
        // Texture coordinates the layer does not set stay at the origin.
        glTexCoord2f(0.0f, 0.0f);
        const Feedback fed = Capture(layer.draw);
        EXPECT_EQ(fed.triangles, layer.triangles);
        for (const Corner& corner : layer.corners) {
            bool found = false;
            for (const Fed& v : fed.vertices) {
                found = found || Matches(v, corner);
            }
            EXPECT_TRUE(found) << "no corner at " << Describe(corner);
        }
    }
}

using Rgb = std::array<int, 3>;  // ints, so that failures print numbers

// A 2 x 2 texture on the second unit whose texels name their corner of texture space: red at
// (0, 0), green at (1, 0), blue at (0, 1), white at (1, 1). It replaces the fragment's colour,
// so each pixel shows which corner of texture space the second unit's coordinates are near.
class CornerCodedSecondUnit {
  public:
    CornerCodedSecondUnit() {
        const uint8_t texels[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
        gfx::glActiveTextureARB(GL_TEXTURE0_ARB);
        glDisable(GL_TEXTURE_2D);
        gfx::glActiveTextureARB(GL_TEXTURE1_ARB);
        glGenTextures(1, &texture_);
        glBindTexture(GL_TEXTURE_2D, texture_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 2, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, texels);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        glEnable(GL_TEXTURE_2D);
    }
    ~CornerCodedSecondUnit() {
        glDisable(GL_TEXTURE_2D);
        glDeleteTextures(1, &texture_);
        gfx::glActiveTextureARB(GL_TEXTURE0_ARB);
    }
    CornerCodedSecondUnit(const CornerCodedSecondUnit&) = delete;
    CornerCodedSecondUnit& operator=(const CornerCodedSecondUnit&) = delete;

  private:
    GLuint texture_ = 0;
};

// The streak seen from its side, so that its depth runs across the window: the second unit's
// coordinates at each corner (at p = 0.5, where they are whole numbers) decide the colour near
// that corner.
TEST(IntroDrawing, TheStreaksSecondUnitSpansTheSmokeFromItsNearEdgeToItsFarEdge) {
    ASSERT_TRUE(testing_support::HaveDisplay()) << "these tests need X";
    GlWindow gl;
    const CornerCodedSecondUnit coded;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-0.1, 1.6, -0.3, 0.3, -4, 4);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(90.0f, 0.0f, 1.0f, 0.0f);  // depth z becomes the window's x
    DrawStreak(0.5f, 1.0f);
    glFinish();

    struct Probe {
        const char* corner;
        float depth;
        float height;
        Rgb expected;
    };
    // A tenth of the way in from each corner.
    const Probe probes[] = {
        {"near bottom", 0.15f, -0.16f, {255, 0, 0}},
        {"near top", 0.15f, 0.16f, {0, 255, 0}},
        {"far bottom", 1.35f, -0.16f, {255, 255, 255}},
        {"far top", 1.35f, 0.16f, {0, 0, 255}},
    };
    for (const Probe& probe : probes) {
        SCOPED_TRACE(probe.corner);
        const int x = int((probe.depth + 0.1f) / 1.7f * GlWindow::kWidth);
        const int y = int((probe.height + 0.3f) / 0.6f * GlWindow::kHeight);
        const std::vector<uint8_t> pixel = ReadFramePixels(x, y, 1, 1);
        EXPECT_EQ((Rgb{pixel[0], pixel[1], pixel[2]}), probe.expected) << "at " << x << ", " << y;
    }
}

}  // namespace
