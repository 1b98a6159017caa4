// Time to load "logo.dat" into a DatFile against decoding its three JPEG streams with libjpeg
// directly, from memory, into plain RGB buffers.
//   quindle-bench-datfile [benchmark flags] LOGO.DAT

#include <cstddef>
#include <cstdio>
// libjpeg's header needs size_t and FILE declared before it.
#include <jpeglib.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "assets/DatFile.h"
#include "bench/PairedBenchmark.h"

namespace {

// The JPEG streams of a container whose entries are all images.
std::vector<std::vector<uint8_t>> JpegStreamsOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened yields no bytes, so reading the count throws and main prints
    // the usage line.
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
    size_t at = 0;
    const auto int32At = [&bytes](size_t offset) {
        if (offset + 4 > bytes.size()) {
            throw std::runtime_error("short container");
        }
        int32_t value;
        // The offset need not be aligned for an int32_t, so the bytes are copied instead of read
        // through a cast pointer.
        std::memcpy(&value, &bytes[offset], 4);
        return value;
    };
    const int32_t count = int32At(at);
    at += 4;
    for (int32_t entry = 0; entry < count; ++entry) {
        const std::string name(reinterpret_cast<const char*>(&bytes[at]),
                               strnlen(reinterpret_cast<const char*>(&bytes[at]), 64));
        // The walk below expects a length before each payload. Sound entries have no payload and
        // meshes start with two counts, so either would throw off the offsets that follow.
        if (name.size() < 4 || name.compare(name.size() - 4, 4, ".bmp") != 0) {
            throw std::runtime_error("entry " + name + " is not an image");
        }
        at += 64;
    }
    std::vector<std::vector<uint8_t>> streams;
    for (int32_t entry = 0; entry < count; ++entry) {
        // The payloads follow the whole name table: with three entries, the first length is at
        // byte 4 + 3 * 64 = 196.
        const int32_t length = int32At(at);
        at += 4;
        streams.emplace_back(bytes.begin() + long(at), bytes.begin() + long(at + size_t(length)));
        at += size_t(length);
    }
    return streams;
}

// What a program that only wants the pixels does: libjpeg's own error handling, RGB out,
// every row straight into the picture.
std::vector<uint8_t> DecodeRgb(const std::vector<uint8_t>& stream) {
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, stream.data(), static_cast<unsigned long>(stream.size()));
    jpeg_read_header(&info, TRUE);
    // Must come after jpeg_read_header, which sets the default output colour space, and before
    // jpeg_start_decompress, which acts on it.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    // The output dimensions are settled by jpeg_start_decompress, so the buffers are sized after
    // it.
    const size_t stride = size_t(info.output_width) * 3;
    std::vector<uint8_t> pixels(stride * info.output_height);
    std::vector<JSAMPROW> rows(info.output_height);
    for (size_t y = 0; y < rows.size(); ++y) {
        rows[y] = &pixels[y * stride];
    }
    // One call may deliver fewer rows than asked for. The library advances output_scanline by the
    // number delivered, so each pass resumes at the first missing row.
    while (info.output_scanline < info.output_height) {
        jpeg_read_scanlines(&info, &rows[info.output_scanline],
                            info.output_height - info.output_scanline);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return pixels;
}

}  // namespace

int main(int argc, char** argv) {
    // The container is the last argument; without one the empty path fails to load and leads to
    // the usage line.
    const std::string path = argc > 1 ? argv[argc - 1] : "";
    std::vector<std::vector<uint8_t>> streams;
    try {
        streams = JpegStreamsOf(path);
        // Loads the container once before any timing, so a file that DatFile rejects is reported
        // here and not in the middle of a run.
        DatFile check(path);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "usage: %s [benchmark flags] LOGO.DAT (%s)\n", argv[0], error.what());
        return 2;
    }
    // Drops the path, leaving only flags for the benchmark library.
    --argc;

    PairedBenchmark pair;
    pair.name = "datfile";
    pair.ours = [path](benchmark::State& state) {
        // Each iteration reads the file again and decodes every image, whereas the reference
        // starts from streams already in memory.
        for (auto _ : state) {
            DatFile file(path);
            benchmark::DoNotOptimize(file.GetBitmap("logo1.bmp"));
        }
    };
    // Capturing by reference is sound because streams lives in main until RunPairedBenchmark has
    // returned.
    pair.reference = [&streams](benchmark::State& state) {
        for (auto _ : state) {
            for (const std::vector<uint8_t>& stream : streams) {
                std::vector<uint8_t> pixels = DecodeRgb(stream);
                benchmark::DoNotOptimize(pixels.data());
            }
        }
    };
    return RunPairedBenchmark(argc, argv, pair);
}
