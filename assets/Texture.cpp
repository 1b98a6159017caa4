/*
 * Turns a 24-bit bitmap into bottom-up RGBA pixels and hands them to GL on first use. The
 * constructor builds the image and no method here changes it, so Bind and Refresh can upload it
 * whenever no texture object exists, while DrawPixels and SampleColor read it without needing one.
 * The methods share uploaded_: Upload sets it, Release clears it, and the destructor looks at it
 * to decide whether there is anything to delete. Methods that reach GL need a current context.
 */
#include "assets/Texture.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <stdexcept>
#include <string>

namespace {

uint8_t AlphaFor(const uint8_t* rgb, int alphaMode) {
    switch (alphaMode) {
        case 1:
            return rgb[0];
        case 2:
            return rgb[1];
        case 3:
            return rgb[2];
        default:
            return 255;
    }
}

// The texel index for a coordinate scaled by the image size: truncated toward zero, negative
// values clamp to 0, values past the end wrap. Anything not finite counts as 0.
uint32_t TexelIndex(float coordinate, uint32_t size) {
    // With 64 texels, 1.25 scales to 80 and wraps to 16 below, while -0.5 scales to -32 and
    // becomes 0.
    const double scaled = std::trunc(double(size) * double(coordinate));
    // The negated comparison also catches NaN, for which every ordering test is false; isfinite is
    // then left to catch positive infinity.
    if (!(scaled > 0.0) || !std::isfinite(scaled)) {
        return 0;
    }
    return static_cast<uint32_t>(std::fmod(scaled, double(size)));
}

}  // namespace

RgbaImage::RgbaImage(const Bitmap& bitmap, int alphaMode) {
    if (bitmap.width <= 0 || bitmap.height <= 0) {
        throw std::runtime_error("Cannot make a texture from an empty bitmap (" +
                                 std::to_string(bitmap.width) + " x " +
                                 std::to_string(bitmap.height) + ")");
    }
    // Computed in size_t because the product can exceed 32 bits. The copy loop relies on this
    // check, since Pixel does no bounds checking.
    if (bitmap.rgb.size() < size_t(bitmap.width) * size_t(bitmap.height) * 3) {
        throw std::runtime_error("Cannot make a texture from a bitmap with missing pixels");
    }
    width = static_cast<uint32_t>(bitmap.width);
    height = static_cast<uint32_t>(bitmap.height);
    pixels.resize(size_t(width) * height * 4);
    // GL wants the bottom row first; the bitmap keeps the top row first.
    for (uint32_t i = 0; i < height; ++i) {
        // For a height of 4, bitmap row 0 lands in output row 3 and bitmap row 3 in output row 0.
        uint8_t* out = &pixels[size_t(height - 1 - i) * width * 4];
        for (uint32_t j = 0; j < width; ++j, out += 4) {
            const uint8_t* in = bitmap.Pixel(static_cast<int32_t>(j), static_cast<int32_t>(i));
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
            out[3] = AlphaFor(in, alphaMode);
        }
    }
}

Texture::Texture(const Bitmap& bitmap, bool mipmaps, int alphaMode)
    : mipmaps_(mipmaps), image_(bitmap, alphaMode) {}

Texture::~Texture() {
    // A texture that never reached GL makes no GL call, so it may outlive any context.
    if (uploaded_) {
        Texture::Release();
    }
}

void Texture::Upload() {
    // Uploading again replaces the texture object instead of leaking the old one.
    if (uploaded_) {
        // The qualified name bypasses virtual dispatch, so the object made by this class is
        // deleted even when a derived class overrides Release.
        Texture::Release();
    }
    glGenTextures(1, &glName_);
    glBindTexture(GL_TEXTURE_2D, glName_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    mipmaps_ ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    const GLsizei width = static_cast<GLsizei>(image_.width);
    const GLsizei height = static_cast<GLsizei>(image_.height);
    if (mipmaps_) {
        gluBuild2DMipmaps(GL_TEXTURE_2D, 4, width, height, GL_RGBA, GL_UNSIGNED_BYTE,
                          image_.pixels.data());
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, 4, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     image_.pixels.data());
    }
    uploaded_ = true;
}

void Texture::Release() {
    if (uploaded_) {
        glDeleteTextures(1, &glName_);
    }
    // glName_ keeps its old value; the cleared flag is what makes the next Bind or Refresh upload
    // again.
    uploaded_ = false;
}

void Texture::Refresh() {
    // A fresh upload has just sent the pixels, so this path returns without sending them a second
    // time. The bind is repeated because an overriding Upload need not leave the texture bound.
    if (!uploaded_ && !assumeUploaded_) {
        Upload();
        glBindTexture(GL_TEXTURE_2D, glName_);
        glEnable(GL_TEXTURE_2D);
        return;
    }
    glBindTexture(GL_TEXTURE_2D, glName_);
    glEnable(GL_TEXTURE_2D);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(image_.width),
                    static_cast<GLsizei>(image_.height), GL_RGBA, GL_UNSIGNED_BYTE,
                    image_.pixels.data());
}

void Texture::Bind() {
    if (!uploaded_ && !assumeUploaded_) {
        Upload();
    }
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, glName_);
}

void Texture::DrawPixels() {
    glDrawPixels(static_cast<GLsizei>(image_.width), static_cast<GLsizei>(image_.height), GL_RGBA,
                 GL_UNSIGNED_BYTE, image_.pixels.data());
}

Vector3 Texture::SampleColor(float u, float v) {
    const uint32_t x = TexelIndex(u, image_.width);
    const uint32_t y = TexelIndex(v, image_.height);
    // Rows are stored bottom-up, so y = 0 reads the last stored row, which holds the bitmap's top
    // row.
    const uint8_t* texel = &image_.pixels[(size_t(image_.height - 1 - y) * image_.width + x) * 4];
    return Vector3(static_cast<float>(texel[0] / 255.0), static_cast<float>(texel[1] / 255.0),
                   static_cast<float>(texel[2] / 255.0));
}
