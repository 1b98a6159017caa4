#include "jpeg/JpegDecoder.h"

#include <stdexcept>
#include <string>

#include "jpeg/JpegErrorTrap.h"
#include "system/ErrorWithCause.h"

namespace {

// Owns the decompressor, so that every way out of DecodeJpeg destroys it.
struct Decompressor {
    jpeg_decompress_struct info{};
    JpegErrorTrap trap{};
    bool created = false;

    Decompressor() = default;
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;
    ~Decompressor() {
        if (created) {
            jpeg_destroy_decompress(&info);
        }
    }
};

// Greyscale (one component) or CMYK (four) to RGB; RGB rows need no conversion.
void ConvertRow(const JSAMPLE* in, int components, bool invertedCmyk, uint8_t* out, int width) {
    for (int x = 0; x < width; ++x, out += 3) {
        if (components == 1) {
            out[0] = out[1] = out[2] = in[x];
        } else {
            // Ink amounts; Adobe writers store them inverted (255 means no ink).
            const JSAMPLE* p = in + 4 * x;
            const int k = invertedCmyk ? p[3] : 255 - p[3];
            for (int c = 0; c < 3; ++c) {
                const int paper = invertedCmyk ? p[c] : 255 - p[c];
                out[c] = static_cast<uint8_t>(paper * k / 255);
            }
        }
    }
}

// Drives libjpeg. Returns false after a libjpeg error (its code is in the trap). Holds no
// local objects with destructors, since libjpeg's error exit jumps back into this frame.
bool RunDecoder(Decompressor& d, const uint8_t* data, size_t size, JpegDamage damage, Bitmap& out) {
    d.info.err = d.trap.Install(damage == JpegDamage::Refused);
    if (setjmp(d.trap.jump) != 0) {
        return false;
    }
    jpeg_create_decompress(&d.info);
    d.created = true;
    jpeg_mem_src(&d.info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&d.info, TRUE);

    const int64_t pixels = int64_t(d.info.image_width) * int64_t(d.info.image_height);
    if (pixels > kMaxJpegPixels) {
        throw std::runtime_error("JPEG picture too large: " + std::to_string(d.info.image_width) +
                                 " x " + std::to_string(d.info.image_height));
    }
    switch (d.info.jpeg_color_space) {
        case JCS_GRAYSCALE:
            d.info.out_color_space = JCS_GRAYSCALE;
            break;
        case JCS_CMYK:
        case JCS_YCCK:
            d.info.out_color_space = JCS_CMYK;
            break;
        default:
            d.info.out_color_space = JCS_RGB;
            break;
    }
    jpeg_start_decompress(&d.info);

    const int width = static_cast<int>(d.info.output_width);
    const int height = static_cast<int>(d.info.output_height);
    const int components = d.info.output_components;
    out = Bitmap(width, height);
    if (components == 3) {
        // RGB comes out as the bitmap keeps it: libjpeg writes every row in place, as many at a
        // time as it likes. The row table belongs to libjpeg's pool and goes with the decompressor.
        JSAMPARRAY rows = static_cast<JSAMPARRAY>((*d.info.mem->alloc_small)(
            reinterpret_cast<j_common_ptr>(&d.info), JPOOL_IMAGE, sizeof(JSAMPROW) * height));
        for (int y = 0; y < height; ++y) {
            rows[y] = out.Pixel(0, y);
        }
        while (d.info.output_scanline < d.info.output_height) {
            jpeg_read_scanlines(&d.info, rows + d.info.output_scanline,
                                d.info.output_height - d.info.output_scanline);
        }
    } else {
        JSAMPARRAY row = (*d.info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&d.info),
                                                     JPOOL_IMAGE, width * components, 1);
        while (d.info.output_scanline < d.info.output_height) {
            const int y = static_cast<int>(d.info.output_scanline);
            jpeg_read_scanlines(&d.info, row, 1);
            ConvertRow(row[0], components, d.info.saw_Adobe_marker != 0, out.Pixel(0, y), width);
        }
    }
    jpeg_finish_decompress(&d.info);
    return true;
}

}  // namespace

Bitmap DecodeJpeg(const uint8_t* data, size_t size, JpegDamage damage) {
    Decompressor decompressor;
    Bitmap bitmap;
    if (!RunDecoder(decompressor, data, size, damage, bitmap)) {
        const JpegErrorTrap& trap = decompressor.trap;
        throw sys::ErrorWithCause(std::string(trap.warned ? "JPEG warning #" : "JPEG error #") +
                                      std::to_string(trap.messageCode()),
                                  trap.Message(reinterpret_cast<j_common_ptr>(&decompressor.info)));
    }
    return bitmap;
}
