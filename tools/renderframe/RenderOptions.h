#pragma once

#include <string>
#include <vector>

// What quindle-render draws: which show, which frames, at what size, where to.
struct RenderOptions {
    enum class Show { Intro, Effect };
    Show show = Show::Effect;
    int frame = 1;  // the last frame drawn; 1 is the first frame
    // With --frames, every `every`-th frame from `firstFrame` up to `frame` is kept, each in a
    // file of its own; 0 keeps `frame` alone.
    int firstFrame = 0;
    int every = 0;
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

// The frames kept, in the order drawn.
std::vector<int> KeptFrames(const RenderOptions& options);

// Where frame `frame` goes: the --out path, or with --frames that path with the frame's number
// in six digits before its extension ("a/b.png" holds frame 12 as "a/b-000012.png").
std::string FramePath(const RenderOptions& options, int frame);

extern const char* const kRenderUsage;
