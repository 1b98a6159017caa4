// Each program links the window systems it shows and no other: the Wayland saver nothing of X
// or of the toolkit, the host module nothing of the toolkit, whose windows it never shows.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/Process.h"

namespace {

// The shared libraries the program names in its dynamic section (readelf's NEEDED entries).
std::vector<std::string> NeededLibraries(const std::string& program) {
    const std::string dump = testing_support::ReadCommand("readelf -d '" + program + "'");
    std::vector<std::string> needed;
    std::istringstream lines(dump);
    for (std::string line; std::getline(lines, line);) {
        const size_t open = line.find("Shared library: [");
        if (line.find("(NEEDED)") != std::string::npos && open != std::string::npos) {
            const size_t start = open + 17;
            needed.push_back(line.substr(start, line.find(']', start) - start));
        }
    }
    return needed;
}

bool Begins(const std::string& library, const std::string& prefix) {
    return library.rfind(prefix, 0) == 0;
}

TEST(LinkedLibraries, EachProgramLinksOnlyTheWindowSystemsItShows) {
    const struct {
        const char* program;
        std::vector<std::string> linked;
        std::vector<std::string> neverLinked;
    } cases[] = {
        // GL reaches it through libOpenGL (glvnd's GL without a window system) and EGL;
        // libGL.so carries GLX and so X.
        {"ondrelle-wl",
         {"libwayland-client.so", "libEGL.so", "libOpenGL.so"},
         {"libX", "libxcb", "libGLX", "libGL.so", "libfltk"}},
        // It draws into a host's window, or one of its own made with Xlib.
        {"ondrelle-xss", {"libX11.so", "libGLX.so"}, {"libfltk", "libwayland", "libEGL"}},
        // The toolkit's windows are the saver's own: the check above is not blind to it.
        {"ondrelle", {"libfltk", "libX11.so", "libGLX.so"}, {"libwayland", "libEGL"}},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> needed =
            NeededLibraries(std::string(QUINDLE_BIN_DIR) + "/" + c.program);
        ASSERT_FALSE(needed.empty()) << c.program << ": readelf found no libraries";
        for (const std::string& wanted : c.linked) {
            bool found = false;
            for (const std::string& library : needed) {
                found = found || Begins(library, wanted);
            }
            EXPECT_TRUE(found) << c.program << " does not link " << wanted;
        }
        for (const std::string& library : needed) {
            for (const std::string& forbidden : c.neverLinked) {
                EXPECT_FALSE(Begins(library, forbidden)) << c.program << " links " << library;
            }
        }
    }
}

}  // namespace
