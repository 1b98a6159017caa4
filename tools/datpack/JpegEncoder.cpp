/*
 * Compresses a bitmap in memory with libjpeg, in colour or grey. Encode checks the bitmap, owns
 * the Compressor and turns a failure into an exception, while RunEncoder makes the library calls
 * in the order they need. Whatever must be released lives in Compressor, outside the frame that an
 * error jumps back into, so its destructor cleans up after success and failure alike.
 */
#include "tools/datpack/JpegEncoder.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "jpeg/JpegErrorTrap.h"

namespace {

// Owns the compressor and the output buffer that libjpeg allocates with malloc.
struct Compressor {
    jpeg_compress_struct info{};
    JpegErrorTrap trap{};
    bool created = false;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;

    Compressor() = default;
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;
    ~Compressor() {
        if (created) {
            jpeg_destroy_compress(&info);
        }
        std::free(buffer);
    }
};

// Drives libjpeg; returns false after a libjpeg error. Holds no local objects with
// destructors, since libjpeg's error exit jumps back into this frame.
bool RunEncoder(Compressor& c, const Bitmap& bitmap, int quality, bool grey) {
    // The handler and the jump target must both be set before jpeg_create_compress, which can
    // already fail.
    c.info.err = c.trap.Install();
    if (setjmp(c.trap.jump) != 0) {
        return false;
    }
    jpeg_create_compress(&c.info);
    c.created = true;
    jpeg_mem_dest(&c.info, &c.buffer, &c.size);
    c.info.image_width = static_cast<JDIMENSION>(bitmap.width);
    c.info.image_height = static_cast<JDIMENSION>(bitmap.height);
    c.info.input_components = 3;
    c.info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c.info);
    jpeg_set_quality(&c.info, quality, TRUE);
    if (grey) {
        // The input stays RGB and libjpeg derives the grey. This must follow jpeg_set_defaults,
        // which chooses a colour space itself.
        jpeg_set_colorspace(&c.info, JCS_GRAYSCALE);
    } else {
        // The defaults sample luma twice as densely as chroma each way; equal factors keep colour
        // at full resolution.
        for (int i = 0; i < c.info.num_components; ++i) {
            c.info.comp_info[i].h_samp_factor = 1;
            c.info.comp_info[i].v_samp_factor = 1;
        }
    }
    jpeg_start_compress(&c.info, TRUE);
    while (c.info.next_scanline < c.info.image_height) {
        // libjpeg only reads the row, its signature merely lacks the const.
        JSAMPROW row = const_cast<JSAMPLE*>(bitmap.Pixel(0, int32_t(c.info.next_scanline)));
        jpeg_write_scanlines(&c.info, &row, 1);
    }
    jpeg_finish_compress(&c.info);
    return true;
}

std::vector<uint8_t> Encode(const Bitmap& bitmap, int quality, bool grey) {
    // The sign tests come first, since a negative width would turn into a huge size_t.
    if (bitmap.width <= 0 || bitmap.height <= 0 ||
        bitmap.rgb.size() < size_t(bitmap.width) * size_t(bitmap.height) * 3) {
        throw std::runtime_error("Cannot encode an empty bitmap as JPEG");
    }
    Compressor compressor;
    if (!RunEncoder(compressor, bitmap, quality, grey)) {
        throw std::runtime_error("JPEG error #" + std::to_string(compressor.trap.messageCode()));
    }
    // Copied because the compressor frees its buffer on return.
    return std::vector<uint8_t>(compressor.buffer, compressor.buffer + compressor.size);
}

}  // namespace

std::vector<uint8_t> EncodeJpeg(const Bitmap& bitmap, int quality) {
    return Encode(bitmap, quality, false);
}

std::vector<uint8_t> EncodeGreyJpeg(const Bitmap& bitmap, int quality) {
    return Encode(bitmap, quality, true);
}
