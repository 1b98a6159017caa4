// The intro's frame rate in the middle of the sweep: the real IntroPlayer, its clock stepped by
// hand to T = 2.25 at 48 ms a frame (a quicker way there; lives and motion follow the intro's
// time, not the frame count), then advanced by 1 ms a frame, so the edge all but stands while
// smoke and sparks stay alive and keep being born.
//   quindle-bench-intro --data DIR [--size WxH] [--frames N | --seconds S] [--dump FILE]
//
// With --dump the program writes the frame it reached (reveal, fade, logo opacity, the three
// texture images and every particle) for the reference program and draws nothing timed.

#include <GL/gl.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "assets/DatFile.h"
#include "assets/Texture.h"
#include "bench/FrameRun.h"
#include "fltk/PlainWindow.h"
#include "fltk/SharedDisplay.h"
#include "gfx/GLV.h"
#include "intro/IntroPlayer.h"
#include "x11/GlxView.h"

namespace {

constexpr float kMidSweep = 2.25f;  // p = -0.05: births everywhere along the lit logo

template <typename T>
void Put(std::ofstream& out, const T& value) {
    out.write(reinterpret_cast<const char*>(&value), sizeof value);
}

void PutImage(std::ofstream& out, const DatFile& file, const char* name) {
    const RgbaImage image(*file.GetBitmap(name), 0);
    Put(out, int32_t(image.width));
    Put(out, int32_t(image.height));
    out.write(reinterpret_cast<const char*>(image.pixels.data()),
              std::streamsize(image.pixels.size()));
}

void PutVectors(std::ofstream& out, const std::vector<Vector3>& vectors) {
    for (const Vector3& v : vectors) {
        Put(out, v.x);
        Put(out, v.y);
        Put(out, v.z);
    }
}

// The scene file: "QSCN", reveal, fade, logo opacity (floats); logo, smoke and shine images
// (width, height, RGBA rows bottom-up); 20 puffs (position, life), 500 sparks (position,
// velocity, life). Native byte order: writer and reader run on the same machine.
void DumpScene(const std::string& path, const IntroPlayer& intro) {
    std::ofstream out(path, std::ios::binary);
    out.write("QSCN", 4);
    Put(out, intro.frameTimes().reveal);
    Put(out, intro.frameTimes().fade);
    Put(out, intro.clock().logoAlpha);
    const DatFile file("logo.dat");
    PutImage(out, file, "logo1.bmp");
    PutImage(out, file, "smoke.bmp");
    PutImage(out, file, "shine.bmp");
    const IntroParticles& particles = intro.particles();
    PutVectors(out, particles.smokePos);
    for (float life : particles.smokeLife) {
        Put(out, life);
    }
    PutVectors(out, particles.sparkPos);
    PutVectors(out, particles.sparkVel);
    for (float life : particles.sparkLife) {
        Put(out, life);
    }
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

}  // namespace

int main(int argc, char** argv) {
    gfx::ReportUnknownFrameKeeping("quindle-bench-intro");
    try {
        FrameRunOptions options = ParseFrameRunOptions(argc, argv, true);
        if (!options.dumpPath.empty()) {
            options.dumpPath = std::filesystem::absolute(options.dumpPath).string();
        }
        if (!options.dataFolder.empty()) {
            std::filesystem::current_path(options.dataFolder);
        }
        std::string error;
        if (!fltk::OpenDisplay(error)) {
            throw std::runtime_error(error);
        }
        fltk::PlainWindow window(options.width, options.height);
        GLV view(window, x11::MakeGlxContext(window, 1));

        uint32_t tick = 1000;
        uint32_t step = 48;
        // A fixed seed, so every run flies the same particles.
        IntroPlayer intro([&tick] { return tick; }, [] { return 1u; });
        intro.Init(view);
        while (intro.clock().introTime < kMidSweep) {
            tick += step;
            intro.RenderFrame();
        }
        step = 1;
        const auto drawFrame = [&] {
            tick += step;
            if (intro.RenderFrame() == 0) {
                throw std::runtime_error("the intro ended during the run");
            }
        };
        if (!options.dumpPath.empty()) {
            drawFrame();
            DumpScene(options.dumpPath, intro);
            return 0;
        }
        PrintFrameKeeping(view.frameKeeping());
        TimeFrames(options, drawFrame);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "quindle-bench-intro: %s\n", error.what());
        return 1;
    }
    return 0;
}
