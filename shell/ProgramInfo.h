#pragma once

#include <string>

// The two questions a user may ask a program of ours on its command line instead of running it.
enum class InfoRequest { Run, Help, Version };

// "--help" or "--version" as the whole first argument; anything else asks for a run. Only the
// exact words count, so every other command line keeps the screen-saver protocol's meaning.
InfoRequest InfoRequestFor(int argc, const char* const* argv);

// "PROGRAM (Quindle) VERSION" and a line end.
std::string VersionLine(const std::string& program);

// The programs' names, from the name of the module they run ("Ondrelle"): "ondrelle" for the
// full-screen saver, "ondrelle-xss" for the host's display module, "ondrelle-wl" for the Wayland
// saver. The lower-case name is also the instance name of the windows' X class.
std::string SaverProgramName(const std::string& moduleName);
std::string HostProgramName(const std::string& moduleName);
std::string WaylandProgramName(const std::string& moduleName);

// The usage text of the full-screen saver, several lines.
std::string SaverUsage(const std::string& moduleName);
