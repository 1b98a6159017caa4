// quindle-render: one frame of the intro or the quad-cloud effect, drawn off screen into a PNG
// picture, for documentation and for comparing pictures between builds.
//   quindle-render --intro|--effect --frame N|--frames FIRST:LAST:STEP --out FILE.png
//                  [--size WxH] [--data DIR]

#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "gfx/FrameKeeping.h"
#include "system/ErrorWithCause.h"
#include "system/RegularFile.h"
#include "tools/png/PngFile.h"
#include "tools/renderframe/FrameRenderer.h"
#include "tools/renderframe/RenderOptions.h"
#include "tools/renderframe/RenderedModule.h"

int main(int argc, char** argv) {
    RenderOptions options;
    try {
        options = ParseRenderOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& error) {
        std::cerr << "quindle-render: " << error.what() << "\n" << kRenderUsage;
        return 2;
    }
    gfx::ReportUnknownFrameKeeping("quindle-render");
    try {
        // The pictures' paths are taken before the data folder becomes the current folder.
        options.outPath = std::filesystem::absolute(options.outPath).string();
        // Refused before the drawing, which takes a while.
        for (int frame : KeptFrames(options)) {
            sys::CheckReplaceable(FramePath(options, frame));
        }
        if (!options.dataFolder.empty()) {
            std::error_code failure;
            std::filesystem::current_path(options.dataFolder, failure);
            if (failure) {
                throw std::runtime_error("cannot use the data folder " + options.dataFolder + ": " +
                                         failure.message());
            }
        }
        RenderFramesOffScreen(
            options, MakeRenderedModule, [&options](int frame, const RenderedFrame& picture) {
                WritePng(FramePath(options, frame), picture.width, picture.height, picture.rgb);
            });
    } catch (const std::exception& error) {
        std::cerr << "quindle-render: " << sys::MessageWithCause(error) << "\n";
        return 1;
    }
    return 0;
}
