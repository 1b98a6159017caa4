#include "system/StartupStamp.h"

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace sys {

double SecondsSinceProcessStart() {
    std::ifstream stat("/proc/self/stat");
    std::string line;
    if (!std::getline(stat, line)) {
        return -1.0;
    }
    // The command name may hold blanks and parentheses; the fields after the last ')' are
    // plain numbers, the start time being the 20th of them.
    const size_t nameEnd = line.rfind(')');
    if (nameEnd == std::string::npos) {
        return -1.0;
    }
    std::istringstream fields(line.substr(nameEnd + 1));
    std::string field;
    for (int i = 0; i < 20 && fields >> field; ++i) {
    }
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    timespec now{};
    if (!fields || ticksPerSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) {
        return -1.0;
    }
    const double started = std::strtod(field.c_str(), nullptr) / double(ticksPerSecond);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9 - started;
}

void StampStartupOnce() {
    static bool stamped = false;
    if (stamped) {
        return;
    }
    stamped = true;
    const char* path = std::getenv("QUINDLE_STARTUP_STAMP");
    if (path == nullptr || path[0] == '\0') {
        return;
    }
    const double seconds = SecondsSinceProcessStart();
    // Written to a side file and renamed, so a watcher never reads half a number.
    const std::string partial = std::string(path) + ".partial";
    if (FILE* file = std::fopen(partial.c_str(), "w")) {
        std::fprintf(file, "%.3f\n", seconds);
        std::fclose(file);
        std::rename(partial.c_str(), path);
    }
}

}  // namespace sys
