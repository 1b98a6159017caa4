#pragma once

#include <string>

namespace fltk {

// A modal error box: the title, the text, the stop icon and one OK button. The text also goes
// to standard error, which is all that happens when no X display is open. When the environment
// variable QUINDLE_MESSAGE_TIMEOUT_MS is set, the box closes itself after that many milliseconds,
// so unattended runs never hang on it. A `cause` follows the text on standard error only; without
// `showBox` standard error is all there is.
void ShowErrorBox(const std::string& title, const std::string& text, const std::string& cause = "",
                  bool showBox = true);

}  // namespace fltk
