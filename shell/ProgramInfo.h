#pragma once

#include <string>

// The two questions a user may ask a program of ours on its command line instead of running it.
enum class InfoRequest { Run, Help, Version };

// "--help" or "--version" as the whole first argument; anything else asks for a run. Only the
// exact words count, so every other command line keeps the screen-saver protocol's meaning.
InfoRequest InfoRequestFor(int argc, const char* const* argv);

// "PROGRAM (Quindle) VERSION" and a line end.
std::string VersionLine(const std::string& program);

// The usage text of `ondrelle`, several lines.
std::string SaverUsage();
