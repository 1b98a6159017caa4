#pragma once

#include <string>
#include <vector>

// What quindle-render draws: which show, which frame, at what size, where to.
struct RenderOptions {
    enum class Show { Intro, Effect };
    Show show = Show::Effect;
    int frame = 1;  // 1 is the first frame
    int width = 640;
    int height = 480;
    std::string outPath;
    std::string dataFolder;  // empty: the current folder
};

// About half an hour of the show at 60 frames a second; software GL draws a few hundred
// frames a second, so the furthest frame takes minutes, not hours.
constexpr int kMaxRenderFrame = 100000;
// The X protocol's limit for a window's side; the screen and the GL driver may allow less,
// which the renderer checks once it has them.
constexpr int kMaxWindowSide = 32767;

// Reads the command line (without the program name). Throws with a one-line message.
RenderOptions ParseRenderOptions(const std::vector<std::string>& arguments);

extern const char* const kRenderUsage;
