// The effect's frame rate: the real module's RenderFrame on a GL view over a plain window, the
// blend state that the intro's end leaves behind, and nothing else. QUINDLE_TRAILS picks the
// way frames are kept, as in the saver.
//   quindle-bench-effect [--size WxH] [--frames N | --seconds S]

#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>

#include "bench/FrameRun.h"
#include "fltk/PlainWindow.h"
#include "fltk/SharedDisplay.h"
#include "gfx/GLV.h"
#include "saver/ondrelle/Ondrelle.h"
#include "x11/GlxView.h"

int main(int argc, char** argv) {
    gfx::ReportUnknownFrameKeeping("quindle-bench-effect");
    try {
        const FrameRunOptions options = ParseFrameRunOptions(argc, argv, false);
        std::string error;
        if (!fltk::OpenDisplay(error)) {
            throw std::runtime_error(error);
        }
        fltk::PlainWindow window(options.width, options.height);
        GLV view(window, x11::MakeGlxContext(window, 1));
        PrintFrameKeeping(view.frameKeeping());
        Ondrelle module;
        module.AfterIntro();
        module.CreateSaver(view, nullptr, 0);
        TimeFrames(options, [&module] { module.RenderFrame(); });
        module.DestroySaver();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "quindle-bench-effect: %s\n", error.what());
        return 1;
    }
    return 0;
}
