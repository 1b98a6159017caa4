#pragma once

#include <string>
#include <vector>

#include "base/IconImage.h"

namespace x11 {

// How a window of our own names itself to the desktop: its title, and the instance name and the
// class of its X class hint ("Ondrelle", "ondrelle", "Ondrelle" for the module of this build).
struct WindowLabel {
    std::string title;
    std::string instance;
    std::string windowClass;
};

// Sets the icon of an X window of our own (the _NET_WM_ICON property, every size).
void SetWindowIcon(unsigned long window, const std::vector<IconImage>& icons);

}  // namespace x11
