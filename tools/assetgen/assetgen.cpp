// assetgen: draws the pictures that ship with the program.
//   assetgen logo-dat OUT.dat           the intro's container: logo1.bmp, smoke.bmp, shine.bmp
//   assetgen pictures-source OUT.cpp    the preview picture as C++ source
//   assetgen all DIR                    both, as DIR/logo.dat and DIR/EmbeddedPictures.cpp
//   assetgen ppm DIR                    every picture as a PPM file, for looking at them
// The output depends on nothing but this program: no clock, no unseeded randomness.

#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "system/ErrorWithCause.h"
#include "tools/assetgen/PictureSource.h"
#include "tools/assetgen/Pictures.h"
#include "tools/datpack/DatWriter.h"
#include "tools/datpack/JpegEncoder.h"

namespace {

// High quality keeps the black around the letters black after compression.
constexpr int kJpegQuality = 95;

void WriteLogoDat(const std::string& path) {
    WriteDatFile(path, {
                           ImageEntry("logo1.bmp", EncodeJpeg(DrawLogoPicture(), kJpegQuality)),
                           ImageEntry("smoke.bmp", EncodeJpeg(DrawSmokePicture(), kJpegQuality)),
                           ImageEntry("shine.bmp", EncodeJpeg(DrawShinePicture(), kJpegQuality)),
                       });
}

void WritePicturesSource(const std::string& path) {
    const std::string text = EmbeddedPicturesSource(DrawPreviewPicture());
    WriteFileBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

void WritePpm(const std::string& path, const Bitmap& bitmap) {
    const std::string header =
        "P6\n" + std::to_string(bitmap.width) + " " + std::to_string(bitmap.height) + "\n255\n";
    std::vector<uint8_t> bytes(header.begin(), header.end());
    bytes.insert(bytes.end(), bitmap.rgb.begin(), bitmap.rgb.end());
    WriteFileBytes(path, bytes);
}

int Usage() {
    std::cerr << "usage: assetgen logo-dat OUT.dat | pictures-source OUT.cpp | all DIR | ppm DIR\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        return Usage();
    }
    const std::string command = argv[1];
    const std::string target = argv[2];
    try {
        if (command == "logo-dat") {
            WriteLogoDat(target);
        } else if (command == "pictures-source") {
            WritePicturesSource(target);
        } else if (command == "all") {
            WriteLogoDat(target + "/logo.dat");
            WritePicturesSource(target + "/EmbeddedPictures.cpp");
        } else if (command == "ppm") {
            WritePpm(target + "/logo1.ppm", DrawLogoPicture());
            WritePpm(target + "/smoke.ppm", DrawSmokePicture());
            WritePpm(target + "/shine.ppm", DrawShinePicture());
            WritePpm(target + "/preview.ppm", DrawPreviewPicture());
        } else {
            return Usage();
        }
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "assetgen: " << sys::MessageWithCause(e) << "\n";
        return 1;
    }
}
