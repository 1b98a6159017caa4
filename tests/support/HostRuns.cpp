/*
 * Starts the host program as a child process and gathers what a test can check from outside it.
 * Environment settings pass through one function on their way to the child, where an empty value
 * unsets a variable. An unreadable memory record gives 0 and a failed install gives its output
 * text.
 */
#include "tests/support/HostRuns.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>

namespace host_test {

std::map<std::string, std::string> HostEnvironment(std::map<std::string, std::string> extra) {
    // emplace keeps an entry the caller already gave, so a test can still pass a window of its
    // own.
    extra.emplace("XSCREENSAVER_WINDOW", "");
    return extra;
}

std::unique_ptr<testing_support::Process> StartHost(const std::vector<std::string>& arguments,
                                                    std::map<std::string, std::string> extra,
                                                    const std::string& program) {
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return std::make_unique<testing_support::Process>(argv, HostEnvironment(std::move(extra)));
}

long PeakMemoryKilobytes(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("VmHWM:", 0) == 0) {
            // For "VmHWM:   5120 kB", stol skips the blanks after the six-character label and
            // stops at the unit: 5120.
            return std::stol(line.substr(6));
        }
    }
    return 0;
}

bool DrawnOver(testing_support::XClient& x, Window window) {
    XWindowAttributes attributes = x.Attributes(window);
    for (int fx = 1; fx <= 3; ++fx) {
        for (int fy = 1; fy <= 3; ++fy) {
            // A 160 x 120 window is sampled at x 40, 80, 120 and y 30, 60, 90.
            if (x.PixelAt(window, attributes.width * fx / 4, attributes.height * fy / 4) !=
                kHostBackground) {
                return true;
            }
        }
    }
    return false;
}

std::string Hex(unsigned long value) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%lx", value);
    return text;
}

std::string InstallInto(const std::string& prefix) {
    const std::string command = std::string("'") + QUINDLE_CMAKE_COMMAND + "' --install '" +
                                QUINDLE_BUILD_DIR + "' --prefix '" + prefix +
                                "' 2>&1; echo status=$?";
    // ReadCommand drops the exit code, so the shell prints cmake's into the text searched below.
    const std::string output = testing_support::ReadCommand(command);
    return output.find("status=0\n") != std::string::npos ? "" : output;
}

}  // namespace host_test
