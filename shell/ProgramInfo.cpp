/*
 * Recognises the command-line questions and builds the program names and texts. The host and
 * Wayland names are built on SaverProgramName, so a change there reaches them and the usage text.
 */
#include "shell/ProgramInfo.h"

#include "base/StringList.h"

InfoRequest InfoRequestFor(int argc, const char* const* argv) {
    // Both tests must come before the std::string below, which may not be built from a null
    // pointer.
    if (argc < 2 || argv[1] == nullptr) {
        return InfoRequest::Run;
    }
    const std::string first = argv[1];
    if (first == "--help") {
        return InfoRequest::Help;
    }
    if (first == "--version") {
        return InfoRequest::Version;
    }
    // Later arguments are not looked at: "/s --help" is still a run.
    return InfoRequest::Run;
}

std::string VersionLine(const std::string& program) {
    // QUINDLE_VERSION has to be a string literal, since it is joined to its neighbours at compile
    // time.
    return program + " (Quindle) " QUINDLE_VERSION "\n";
}

std::string SaverProgramName(const std::string& moduleName) {
    return LowerCase(moduleName);
}

std::string HostProgramName(const std::string& moduleName) {
    return SaverProgramName(moduleName) + "-xss";
}

std::string WaylandProgramName(const std::string& moduleName) {
    return SaverProgramName(moduleName) + "-wl";
}

std::string SaverUsage(const std::string& moduleName) {
    const std::string host = HostProgramName(moduleName);
    std::string usage = "usage: " + SaverProgramName(moduleName) + " /s | /p ID | /c\n";
    usage +=
        "  /s     run the saver full screen; a key, a click or moving the mouse ends it\n"
        "  /p ID  paint the preview picture into the X window ID (decimal)\n"
        "  /c     open the settings window (the full-screen saver's resolution)\n"
        "  --help, --version  this text, or the version\n"
        "Any other command line ends at once. Under a screen-saver host the saver runs as\n"
        "the display module ";
    // For "Ondrelle" the text ends in "ondrelle-xss (see ondrelle-xss(6)).".
    return usage + host + " (see " + host + "(6)).\n";
}
