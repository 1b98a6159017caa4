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

// Reads the command line (without the program name). Throws with a one-line message.
RenderOptions ParseRenderOptions(const std::vector<std::string>& arguments);

extern const char* const kRenderUsage;
