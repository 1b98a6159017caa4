#pragma once

#include <cstdint>
#include <vector>

#include "base/Bitmap.h"
#include "math/Vector3.h"

// RGBA pixels made from a bitmap, rows bottom-up as GL expects. Alpha mode 0 is opaque, 1, 2
// and 3 copy red, green or blue into alpha; other modes count as 0.
struct RgbaImage {
    std::vector<uint8_t> pixels;
    uint32_t width = 0;
    uint32_t height = 0;

    // Throws when the bitmap has no pixels.
    RgbaImage(const Bitmap& bitmap, int alphaMode);
};

// A GL texture made lazily from its own copy of a bitmap's pixels.
class Texture {
  public:
    // Makes no GL call, so it may run before a context exists.
    Texture(const Bitmap& bitmap, bool mipmaps, int alphaMode);
    virtual ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Virtual so that a module's own texture kind can replace the upload; Refresh and Bind call
    // Upload through its slot. Nothing in this module derives from Texture.
    virtual void Upload();
    virtual void Release();
    virtual void Refresh();
    virtual void Bind();
    virtual void DrawPixels();
    // The colour at (u, v), v = 0 being the bitmap's top row; below 0 clamps, 1 and above wraps.
    virtual Vector3 SampleColor(float u, float v);

    bool uploaded() const { return uploaded_; }
    const RgbaImage& image() const { return image_; }

  protected:
    unsigned int glName_ = 0;
    bool mipmaps_;
    RgbaImage image_;
    bool uploaded_ = false;
    bool assumeUploaded_ = false;  // for a derived texture whose pixels are already on the GPU
};
