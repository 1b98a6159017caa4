/*
 * Tests how a bitmap becomes a texture, in three stages: the conversion to RGBA bytes, the
 * sampling of colours without GL, and the handling of the GL texture object. Nearly all cases
 * start from the same picture of two by two pixels, whose four colours differ so that swapped rows
 * or columns show. The GL tests run in a fixture that opens a window for each test, and they look
 * at the result through GL's own state queries. A derived probe class counts uploads and opens up
 * the texture's protected name and pixels.
 */
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "assets/Texture.h"
#include "tests/support/GlView.h"

namespace {

using Rgb = std::array<uint8_t, 3>;

// Three corners are pure primaries. The fourth has a different value in each channel, so an alpha
// taken from the wrong channel can't match by chance.
constexpr Rgb kTopLeft = {255, 0, 0};
constexpr Rgb kTopRight = {0, 255, 0};
constexpr Rgb kBottomLeft = {0, 0, 255};
constexpr Rgb kBottomRight = {10, 20, 30};

// Numbers the pixels row by row from the top: i = 2 gives column 0, row 1, which is the bottom
// left colour.
Bitmap TwoByTwo() {
    Bitmap bitmap(2, 2);
    const Rgb colours[] = {kTopLeft, kTopRight, kBottomLeft, kBottomRight};
    for (int i = 0; i < 4; ++i) {
        uint8_t* p = bitmap.Pixel(i % 2, i / 2);
        p[0] = colours[i][0];
        p[1] = colours[i][1];
        p[2] = colours[i][2];
    }
    return bitmap;
}

// --- RgbaImage ------------------------------------------------------------------------------

struct AlphaCase {
    int mode;
    int channel;  // the colour channel copied into alpha, -1 for opaque
};

class RgbaImageAlpha : public testing::TestWithParam<AlphaCase> {};

// The bitmap counts rows from the top while GL takes the bottom row first, so the stored image
// must have its two rows exchanged but the pixels within a row in the same order.
TEST_P(RgbaImageAlpha, StoresBottomRowFirstWithTheModesAlpha) {
    const AlphaCase c = GetParam();
    const Bitmap bitmap = TwoByTwo();
    const RgbaImage image(bitmap, c.mode);
    EXPECT_EQ(image.width, 2u);
    EXPECT_EQ(image.height, 2u);
    // Two by two pixels with four bytes each. The check is fatal because the loop below reads up
    // to index 15.
    ASSERT_EQ(image.pixels.size(), 16u);
    const Rgb inMemoryOrder[] = {kBottomLeft, kBottomRight, kTopLeft, kTopRight};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const Rgb& expected = inMemoryOrder[i];
        EXPECT_EQ(image.pixels[4 * i], expected[0]);
        EXPECT_EQ(image.pixels[4 * i + 1], expected[1]);
        EXPECT_EQ(image.pixels[4 * i + 2], expected[2]);
        // For mode 2 the channel is 1, so the bottom right pixel (10, 20, 30) must get alpha 20.
        EXPECT_EQ(image.pixels[4 * i + 3], c.channel < 0 ? 255 : expected[c.channel]);
    }
}

// Modes 1, 2 and 3 pick red, green and blue. Any other tested value, below or above that range,
// must give an opaque image and not an error.
INSTANTIATE_TEST_SUITE_P(Modes, RgbaImageAlpha,
                         testing::Values(AlphaCase{0, -1}, AlphaCase{1, 0}, AlphaCase{2, 1},
                                         AlphaCase{3, 2}, AlphaCase{4, -1}, AlphaCase{-1, -1},
                                         AlphaCase{255, -1}));

TEST(RgbaImage, RedModeMakesRedOpaqueAndBlueClear) {
    Bitmap bitmap(2, 1);
    bitmap.Pixel(0, 0)[0] = 255;
    bitmap.Pixel(1, 0)[2] = 255;
    const RgbaImage image(bitmap, 1);
    // Alpha repeats the red byte: 255 for the red pixel and 0 for the blue one, whose colour bytes
    // are kept although it is fully transparent.
    EXPECT_EQ(image.pixels, (std::vector<uint8_t>{255, 0, 0, 255, 0, 0, 255, 0}));
}

TEST(RgbaImage, LeavesTheBitmapUnchanged) {
    const Bitmap bitmap = TwoByTwo();
    Bitmap copy = bitmap;
    const RgbaImage image(copy, 1);
    EXPECT_EQ(copy.rgb, bitmap.rgb);
}

TEST(RgbaImage, RejectsBitmapsWithoutPixels) {
    Bitmap missingPixels(4, 4);
    // Four by four pixels need 48 bytes of RGB; with 10 the conversion would read past the end if
    // it went by the sides alone.
    missingPixels.rgb.resize(10);
    Bitmap negative;
    negative.width = -2;
    negative.height = 2;
    for (const Bitmap& bitmap : {Bitmap(), Bitmap(0, 4), Bitmap(4, 0), negative, missingPixels}) {
        EXPECT_THROW(RgbaImage(bitmap, 0), std::runtime_error)
            << bitmap.width << " x " << bitmap.height;
        // The texture's constructor must pass the refusal on. This test opens no window, so the
        // error has to come without the help of GL.
        EXPECT_THROW(Texture(bitmap, false, 0), std::runtime_error);
    }
}

// --- Sampling -------------------------------------------------------------------------------

struct SampleCase {
    float u, v;
    Rgb expected;
};

class TextureSample : public testing::TestWithParam<SampleCase> {};

// A coordinate is multiplied by the side and truncated, negative results become 0, and the rest
// wraps by the side. Row 0 is the top of the picture, even though the stored image has the bottom
// row first.
TEST_P(TextureSample, ReadsTopDownWithClampAndWrap) {
    const SampleCase c = GetParam();
    Texture texture(TwoByTwo(), false, 0);
    const Vector3 colour = texture.SampleColor(c.u, c.v);
    EXPECT_FLOAT_EQ(colour.x, c.expected[0] / 255.0f);
    EXPECT_FLOAT_EQ(colour.y, c.expected[1] / 255.0f);
    EXPECT_FLOAT_EQ(colour.z, c.expected[2] / 255.0f);
}

// With sides of 2, u = 0.49 gives 0.98 and so column 0, while 0.99 gives 1.98 and column 1.
// Exactly 1.0 gives 2, which wraps back to 0.
INSTANTIATE_TEST_SUITE_P(
    Coordinates, TextureSample,
    testing::Values(SampleCase{0.0f, 0.0f, kTopLeft},   // v = 0 is the top row
                    SampleCase{1.0f, 0.0f, kTopLeft},   // wraps to column 0
                    SampleCase{-0.5f, 0.0f, kTopLeft},  // clamps to column 0
                    SampleCase{0.5f, 0.0f, kTopRight},
                    SampleCase{0.49f, 0.0f, kTopLeft},  // truncated, not rounded
                    SampleCase{0.0f, 0.5f, kBottomLeft}, SampleCase{0.99f, 0.99f, kBottomRight},
                    SampleCase{2.5f, 1.5f, kBottomRight},  // 5 mod 2, 3 mod 2
                    SampleCase{0.5f, -3.0f, kTopRight},    // row clamps too
                    SampleCase{-0.4f, 1.0f, kTopLeft}));   // -0.8 truncates to 0

// --- GL behaviour ---------------------------------------------------------------------------

// Counts uploads through the virtual slot that Bind and Refresh use, and reaches the state
// that only a derived texture can see.
class ProbeTexture : public Texture {
  public:
    using Texture::Texture;
    // Counts first and then does the real upload, so the tests see both the number of calls and
    // their effect on GL.
    void Upload() override {
        ++uploads;
        Texture::Upload();
    }
    GLuint name() const { return glName_; }
    // Replaces the name without uploading anything, which lets a test plant a foreign name in a
    // texture that still counts as not uploaded.
    void SetName(GLuint name) { glName_ = name; }
    // Gives write access to the stored pixels, so that a test can change them between two calls of
    // Refresh.
    std::vector<uint8_t>& pixels() { return image_.pixels; }
    int uploads = 0;
};

GLint Integer(GLenum what) {
    GLint value = 0;
    glGetIntegerv(what, &value);
    return value;
}

// Asks about the texture bound at the moment, so the texture under test must be bound first.
GLint TextureParameter(GLenum what) {
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, what, &value);
    return value;
}

GLint LevelParameter(GLint level, GLenum what) {
    GLint value = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, what, &value);
    return value;
}

// Reads level 0 of the bound texture, bottom row first, which is the order RgbaImage stores. The
// image only sets the size of the buffer; GL writes the whole level, so the image must have the
// size of the bound texture.
std::vector<uint8_t> TexturePixels(const RgbaImage& image) {
    std::vector<uint8_t> pixels(image.pixels.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

class TextureGl : public testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure in SetUp makes googletest skip the test body, so no GL call runs without
        // a window.
        ASSERT_TRUE(testing_support::HaveDisplay()) << "these tests need X";
        gl.emplace();
    }

    // Optional so that the window opens only after the display check. Textures local to a test
    // body are destroyed before this member, while the window still exists.
    std::optional<testing_support::GlWindow> gl;
};

TEST_F(TextureGl, ConstructionMakesNoTexture) {
    ProbeTexture texture(TwoByTwo(), false, 0);
    EXPECT_FALSE(texture.uploaded());
    EXPECT_EQ(texture.uploads, 0);
    EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), 0);
}

// The first Bind uploads and the second must only bind again, so the count stays at 1 and the name
// stays the same. The remaining checks read back the state that the upload left in GL.
TEST_F(TextureGl, BindUploadsOnceAndEnablesTexturing) {
    ProbeTexture texture(TwoByTwo(), false, 2);
    texture.Bind();
    const GLuint name = texture.name();
    texture.Bind();

    EXPECT_EQ(texture.uploads, 1);
    EXPECT_TRUE(texture.uploaded());
    EXPECT_EQ(texture.name(), name);
    EXPECT_TRUE(glIsTexture(name));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), GLint(name));
    EXPECT_EQ(TextureParameter(GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(TextureParameter(GL_TEXTURE_WRAP_T), GL_REPEAT);
    EXPECT_EQ(TextureParameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(TextureParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    GLint environment = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &environment);
    EXPECT_EQ(environment, GL_MODULATE);
    EXPECT_EQ(LevelParameter(0, GL_TEXTURE_WIDTH), 2);
    EXPECT_EQ(LevelParameter(0, GL_TEXTURE_HEIGHT), 2);
    EXPECT_EQ(TexturePixels(texture.image()), texture.image().pixels);
    // GL keeps an error flag until it is read, so one query at the end covers the calls before it.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(TextureGl, MipmapsBuildTheWholeChain) {
    Bitmap bitmap(4, 4);
    std::fill(bitmap.rgb.begin(), bitmap.rgb.end(), 200);
    ProbeTexture texture(bitmap, true, 0);
    texture.Bind();
    EXPECT_EQ(TextureParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    // The sides of the chain are 4, 2 and 1, so level 2 is the last. A level that was never made
    // would report a width of 0.
    EXPECT_EQ(LevelParameter(1, GL_TEXTURE_WIDTH), 2);
    EXPECT_EQ(LevelParameter(2, GL_TEXTURE_WIDTH), 1);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(TextureGl, ReleaseDeletesAndTheNextBindUploadsAgain) {
    ProbeTexture texture(TwoByTwo(), false, 0);
    texture.Bind();
    const GLuint first = texture.name();
    texture.Release();
    EXPECT_FALSE(texture.uploaded());
    EXPECT_FALSE(glIsTexture(first));

    texture.Bind();
    // Only the count shows the second upload: GL may hand out the released name again, so
    // comparing names would prove nothing.
    EXPECT_EQ(texture.uploads, 2);
    EXPECT_TRUE(texture.uploaded());
    EXPECT_TRUE(glIsTexture(texture.name()));
    EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), GLint(texture.name()));
}

TEST_F(TextureGl, UploadingAgainDoesNotLeakTheOldTexture) {
    ProbeTexture texture(TwoByTwo(), false, 0);
    texture.Upload();
    const GLuint first = texture.name();
    texture.Upload();
    // The new texture may get the old number back, and then the name is rightly alive. The leak is
    // the other case: the old name still exists and the texture now uses a different one.
    EXPECT_FALSE(glIsTexture(first) && first != texture.name());
    EXPECT_TRUE(glIsTexture(texture.name()));
}

TEST_F(TextureGl, RefreshUploadsFirstThenResendsThePixels) {
    ProbeTexture texture(TwoByTwo(), false, 0);
    texture.Refresh();
    EXPECT_EQ(texture.uploads, 1);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), GLint(texture.name()));

    // Another texture is bound in between; Refresh must bind ours again before sending.
    GLuint other = 0;
    glGenTextures(1, &other);
    glBindTexture(GL_TEXTURE_2D, other);
    // Together with the foreign binding this undoes what the first Refresh set up, so the second
    // call has to restore both.
    glDisable(GL_TEXTURE_2D);
    // Indices 0 and 15 are the first and last of the 16 bytes, so a resend that stopped short of
    // either end would show. The upload count must stay at 1, as the existing texture is updated
    // in place.
    texture.pixels()[0] = 77;
    texture.pixels()[15] = 9;
    texture.Refresh();
    EXPECT_EQ(texture.uploads, 1);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), GLint(texture.name()));
    EXPECT_EQ(TexturePixels(texture.image()), texture.image().pixels);
    glDeleteTextures(1, &other);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(TextureGl, DestructorDeletesAnUploadedTexture) {
    GLuint name = 0;
    {
        // The inner block ends the texture's life while the context is still there to be asked
        // about its name.
        ProbeTexture texture(TwoByTwo(), false, 0);
        texture.Bind();
        name = texture.name();
        ASSERT_TRUE(glIsTexture(name));
    }
    EXPECT_FALSE(glIsTexture(name));
}

TEST_F(TextureGl, DestructorOfANeverBoundTextureTouchesNoGlName) {
    // Plant a live texture name in a texture that was never uploaded: the destructor must
    // leave it alone, since it makes no GL call at all.
    GLuint live = 0;
    glGenTextures(1, &live);
    // A generated name becomes a texture only when it is first bound; without this line
    // glIsTexture would be false whatever the destructor did.
    glBindTexture(GL_TEXTURE_2D, live);
    {
        ProbeTexture texture(TwoByTwo(), false, 0);
        texture.SetName(live);
    }
    EXPECT_TRUE(glIsTexture(live));
    glDeleteTextures(1, &live);
}

// A plain TEST and not the fixture, which would open a window.
TEST(TextureWithoutContext, NeverBoundTextureNeedsNoContext) {
    // No context exists in this test: construction, sampling and destruction stay off GL.
    auto texture = std::make_unique<Texture>(TwoByTwo(), true, 1);
    EXPECT_FLOAT_EQ(texture->SampleColor(0.0f, 0.0f).x, 1.0f);
    texture.reset();
    SUCCEED();
}

TEST_F(TextureGl, DrawPixelsDrawsThePictureUpright) {
    glViewport(0, 0, testing_support::GlWindow::kWidth, testing_support::GlWindow::kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit equals one pixel, so the raster position set below lands on the bottom left corner
    // of the window. That position is transformed when it is set, so the matrices must be in place
    // before it.
    glOrtho(0, testing_support::GlWindow::kWidth, 0, testing_support::GlWindow::kHeight, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glRasterPos2i(0, 0);

    Texture texture(TwoByTwo(), false, 0);
    texture.DrawPixels();
    glFinish();

    // Read back with the bottom row first, as GL counts rows.
    std::vector<uint8_t> read(2 * 2 * 3);
    // A row of two RGB pixels takes 6 bytes. With GL's default alignment of 4 the second row would
    // start at byte 8 and end at 14, past the 12 bytes of the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Nothing has swapped the buffers, so the drawn pixels are still in the back one.
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, 2, 2, GL_RGB, GL_UNSIGNED_BYTE, read.data());
    const Rgb bottomUp[] = {kBottomLeft, kBottomRight, kTopLeft, kTopRight};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ((Rgb{read[3 * i], read[3 * i + 1], read[3 * i + 2]}), bottomUp[i]) << i;
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
