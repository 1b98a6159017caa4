/*
 * Writes a C++ source file as text: the pixels as a hex byte array, a template that copies such an
 * array into a Bitmap, and the function that hands out the picture. The pieces go out in that
 * order because the later ones use names the earlier ones declare.
 */
#include "tools/assetgen/PictureSource.h"

#include <cstdio>

namespace {

std::string PixelArray(const std::string& name, const Bitmap& bitmap) {
    std::string text = "const uint8_t " + name + "[] = {";
    // Room for the six characters of one byte, such as " 0x0f,", and the terminator.
    char hex[8];
    for (size_t i = 0; i < bitmap.rgb.size(); ++i) {
        // Eighteen bytes, six pixels, to a line; index 0 breaks too, which puts the data below the
        // opening brace.
        text += i % 18 == 0 ? "\n   " : "";
        std::snprintf(hex, sizeof hex, " 0x%02x,", bitmap.rgb[i]);
        text += hex;
    }
    return text + "\n};\n\n";
}

// The expression that builds the picture from its array, sizes checked at compile time.
std::string MakeCall(const Bitmap& bitmap, const std::string& array) {
    return "MakePicture<" + std::to_string(bitmap.width) + ", " + std::to_string(bitmap.height) +
           ">(" + array + ")";
}

}  // namespace

std::string EmbeddedPicturesSource(const Bitmap& preview) {
    std::string text =
        "// Drawn by tools/assetgen at build time; edit the generator, not this file.\n\n"
        "#include \"assets/pictures/EmbeddedPictures.h\"\n\n"
        "#include <algorithm>\n"
        "#include <cstddef>\n"
        "#include <cstdint>\n\n"
        "namespace {\n\n";
    text += PixelArray("kPreview", preview);
    text +=
        "template <int32_t Width, int32_t Height, size_t N>\n"
        "Bitmap MakePicture(const uint8_t (&rgb)[N]) {\n"
        "    static_assert(N == size_t(Width) * size_t(Height) * 3, \"three bytes per pixel\");\n"
        "    Bitmap picture(Width, Height);\n"
        "    std::copy(rgb, rgb + N, picture.rgb.begin());\n"
        "    return picture;\n"
        "}\n\n"
        "}  // namespace\n\n";
    // The static local is built on the first call and kept, so the returned reference stays valid
    // between calls.
    text +=
        "const Bitmap& PreviewLogoPicture() {\n"
        "    static const Bitmap picture = " +
        MakeCall(preview, "kPreview") +
        ";\n"
        "    return picture;\n"
        "}\n";
    return text;
}
