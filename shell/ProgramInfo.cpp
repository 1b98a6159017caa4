#include "shell/ProgramInfo.h"

InfoRequest InfoRequestFor(int argc, const char* const* argv) {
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
    return InfoRequest::Run;
}

std::string VersionLine(const std::string& program) {
    return program + " (Quindle) " QUINDLE_VERSION "\n";
}

std::string SaverUsage() {
    return "usage: ondrelle /s | /p ID | /c\n"
           "  /s     run the saver full screen; a key, a click or moving the mouse ends it\n"
           "  /p ID  paint the preview picture into the X window ID (decimal)\n"
           "  /c     open the settings window (the full-screen saver's resolution)\n"
           "  --help, --version  this text, or the version\n"
           "Any other command line ends at once. Under a screen-saver host the saver runs as\n"
           "the display module ondrelle-xss (see ondrelle-xss(6)).\n";
}
