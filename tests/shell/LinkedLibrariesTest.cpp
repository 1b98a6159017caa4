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

TEST(LinkedLibraries, TheWaylandSaverLinksNoXLibrary) {
    const std::vector<std::string> needed =
        NeededLibraries(std::string(QUINDLE_BIN_DIR) + "/ondrelle-wl");
    ASSERT_FALSE(needed.empty()) << "readelf found no libraries";
    // GL reaches it through libOpenGL (glvnd's GL without a window system) and EGL; libGL.so
    // carries GLX and so X.
    for (const std::string& library : needed) {
        for (const char* forbidden : {"libX", "libxcb", "libGLX", "libGL.so", "libfltk"}) {
            EXPECT_NE(library.rfind(forbidden, 0), 0u) << library;
        }
    }
    for (const char* wanted : {"libwayland-client.so", "libEGL.so", "libOpenGL.so"}) {
        bool found = false;
        for (const std::string& library : needed) {
            found = found || library.rfind(wanted, 0) == 0;
        }
        EXPECT_TRUE(found) << wanted;
    }
}

// The X programs still link the window system: the check above is not blind to it.
TEST(LinkedLibraries, TheXSaverDoesLinkX) {
    const std::vector<std::string> needed =
        NeededLibraries(std::string(QUINDLE_BIN_DIR) + "/ondrelle-xss");
    bool x11 = false;
    for (const std::string& library : needed) {
        x11 = x11 || library.rfind("libX11", 0) == 0;
    }
    EXPECT_TRUE(x11);
}

}  // namespace
