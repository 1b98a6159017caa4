#include "tools/png/PngFile.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <new>
#include <stdexcept>

#include "system/RegularFile.h"

namespace {

// Where libpng's error text goes before it jumps back to the writer.
struct PngError {
    char message[200] = "";
};

void KeepPngError(png_structp png, png_const_charp message) {
    auto* error = static_cast<PngError*>(png_get_error_ptr(png));
    std::strncpy(error->message, message, sizeof error->message - 1);
    png_longjmp(png, 1);
}

void AppendToBytes(png_structp png, png_bytep data, png_size_t size) {
    auto* bytes = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    // No exception may cross libpng's C frames; its own error path unwinds them, once the
    // handler has ended.
    bool stored = true;
    try {
        bytes->insert(bytes->end(), data, data + size);
    } catch (const std::bad_alloc&) {
        stored = false;
    }
    if (!stored) {
        png_error(png, "out of memory");
    }
}

void FlushNothing(png_structp) {}

// Only plain data lives in this frame, so libpng's longjmp skips no destructor. Returns false
// with the error text filled in when libpng gave up.
bool EncodeRows(std::vector<uint8_t>& out, int width, int height, const uint8_t* rgb,
                PngError& error) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, KeepPngError, nullptr);
    if (png == nullptr) {
        std::strcpy(error.message, "cannot start the PNG writer");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        if (error.message[0] == '\0') {
            std::strcpy(error.message, "cannot start the PNG writer");
        }
        return false;
    }
    png_set_write_fn(png, &out, AppendToBytes, FlushNothing);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // PNG rows run top-down.
    for (int row = height - 1; row >= 0; --row) {
        png_write_row(png, rgb + size_t(row) * size_t(width) * 3);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

void WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb) {
    if (width <= 0 || height <= 0 || rgb.size() != size_t(width) * size_t(height) * 3) {
        throw std::runtime_error("No picture to write to " + path);
    }
    // The picture is encoded in memory first, so the file is written and replaced as a whole.
    std::vector<uint8_t> png;
    PngError error;
    if (!EncodeRows(png, width, height, rgb.data(), error)) {
        throw std::runtime_error("Cannot encode the picture for " + path + ": " + error.message);
    }
    sys::WriteRegularFile(path, png.data(), png.size());
}
