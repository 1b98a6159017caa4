#pragma once

// Shared by the whole-process tests of the host program: starting it, host windows of the
// test's own, and what is drawn in them.

#include <X11/Xlib.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/Files.h"
#include "tests/support/Process.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WaitFor.h"
#include "tests/support/XClient.h"

namespace host_test {

using namespace std::chrono_literals;

const std::string kHostProgram = std::string(QUINDLE_BIN_DIR) + "/ondrelle-xss";

// A colour that neither the intro nor the effect starts with, so any drawing shows.
constexpr unsigned long kHostBackground = 0x336699;

using testing_support::WaitFor;

// The process environment of a run: the test's own, without a host's window variable, plus
// `extra` (an empty value removes a variable).
std::map<std::string, std::string> HostEnvironment(std::map<std::string, std::string> extra = {});

std::unique_ptr<testing_support::Process> StartHost(const std::vector<std::string>& arguments,
                                                    std::map<std::string, std::string> extra = {},
                                                    const std::string& program = kHostProgram);

// True when any of a few points spread over the window differs from the host background.
bool DrawnOver(testing_support::XClient& x, Window window);

std::string Hex(unsigned long value);

// Installs the build tree into `prefix` with `cmake --install`; an empty string on success, else
// what cmake said.
std::string InstallInto(const std::string& prefix);

// The peak resident memory of a live process so far (VmHWM), in kilobytes; 0 when it cannot be
// read.
long PeakMemoryKilobytes(pid_t pid);

using testing_support::Lines;

}  // namespace host_test
