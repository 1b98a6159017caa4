/*
 * Encodes RGB pixels, bottom row first, as a PNG straight into an open file. WritePng checks the
 * buffer, opens the file and turns failures into exceptions, while EncodeRows makes the libpng
 * calls. An error inside libpng goes through KeepPngError, which saves the text and jumps to the
 * setjmp in EncodeRows; that frees libpng's structures and returns false.
 */
#include "tools/renderframe/PngFile.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace {

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

// Where libpng's error text goes before it jumps back to the writer.
struct PngError {
    char message[200] = "";
};

// libpng requires that an error handler does not return, hence the jump.
void KeepPngError(png_structp png, png_const_charp message) {
    auto* error = static_cast<PngError*>(png_get_error_ptr(png));
    // At most 199 characters are copied. strncpy adds no terminator to a longer text, so the last
    // zero of the initialised array serves as one.
    std::strncpy(error->message, message, sizeof error->message - 1);
    png_longjmp(png, 1);
}

// Only plain data lives in this frame, so libpng's longjmp skips no destructor. Returns false
// with the error text filled in when libpng gave up.
bool EncodeRows(FILE* file, int width, int height, const uint8_t* rgb, PngError& error) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, KeepPngError, nullptr);
    if (png == nullptr) {
        std::strcpy(error.message, "cannot start the PNG writer");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // The first call of setjmp returns 0; after an error it returns again with 1 and the cleanup
    // runs. The general text is used only if libpng left none.
    if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        if (error.message[0] == '\0') {
            std::strcpy(error.message, "cannot start the PNG writer");
        }
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // PNG rows run top-down.
    for (int row = height - 1; row >= 0; --row) {
        // For 640x480 the first row written is 479, at byte 479 * 640 * 3 = 919680.
        png_write_row(png, rgb + size_t(row) * size_t(width) * 3);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

void WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb) {
    // Checked before fopen, because "wb" empties an existing file. The exact size also keeps the
    // row pointers in EncodeRows inside the buffer.
    if (width <= 0 || height <= 0 || rgb.size() != size_t(width) * size_t(height) * 3) {
        throw std::runtime_error("No picture to write to " + path);
    }
    std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        throw std::runtime_error("Cannot create " + path);
    }
    PngError error;
    if (!EncodeRows(file.get(), width, height, rgb.data(), error)) {
        throw std::runtime_error("Cannot write " + path + ": " + error.message);
    }
    // Buffered bytes may fail to reach the disk only now, and FileCloser ignores what fclose
    // returns.
    if (std::fflush(file.get()) != 0 || std::ferror(file.get()) != 0) {
        throw std::runtime_error("Cannot write " + path);
    }
}
