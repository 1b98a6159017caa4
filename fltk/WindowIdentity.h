#pragma once

#include <string>
#include <vector>

#include "base/IconImage.h"

namespace fltk {

// Gives every toolkit window the program opens from now on the X class `name` (the instance
// name; the class is the same word capitalised) and the icon, so window managers and task bars
// tell our windows apart from other programs'. Call before the first window is shown.
void UseWindowIdentity(const std::string& name, const std::vector<IconImage>& icons);

}  // namespace fltk
