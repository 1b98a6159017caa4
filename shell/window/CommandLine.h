#pragma once

#include <string>

// What the screen-saver command line asks for. Every test is a substring search in the
// lower-cased first argument, so "/S", "/c:1234" and "x/px" all match.
enum class RunMode { Saver, Preview, Settings, Quit };

// The first argument, lower-cased; empty when there is none.
std::string LoweredFirstArgument(int argc, const char* const* argv);

// The second argument as given; empty when there is none.
std::string SecondArgument(int argc, const char* const* argv);

// The single-instance lock of this kind of run: previews lock apart from everything else.
const char* InstanceLockName(const std::string& loweredFirst);

// "/s" first, then "/p", then "/c".
RunMode ModeFor(const std::string& loweredFirst);

// The preview window's handle, a decimal 32-bit integer; anything else throws
// "'<text>' is not a valid integer value".
long ParsePreviewHandle(const std::string& text);
