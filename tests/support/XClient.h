#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace testing_support {

// A test's own connection to the X server: finds windows by title, synthesises input through
// XTest, reads pixels back.
class XClient {
  public:
    XClient();  // throws when no display is open
    ~XClient();
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    Display* display() const { return display_; }

    // A viewable top-level window whose title starts with `prefix`; 0 when none appears in time.
    Window WaitForWindow(const std::string& prefix, std::chrono::milliseconds timeout);
    Window FindWindow(const std::string& prefix);
    // A viewable top-level window that covers the whole screen, titled or not.
    Window WaitForFullScreenWindow(std::chrono::milliseconds timeout);
    std::string Title(Window window);
    // "name/Class" of WM_CLASS; empty when unset.
    std::string ClassOf(Window window);
    // The sizes of the icons in _NET_WM_ICON, as "16x16 32x32"; empty when unset.
    std::string IconSizes(Window window);
    // The square icons of _NET_WM_ICON by size, each as 8-bit RGBA, top row first.
    std::map<int, std::vector<uint8_t>> Icons(Window window);
    // The name of the first atom of _NET_WM_WINDOW_TYPE, or "" when the window has none.
    std::string WindowType(Window window);
    XWindowAttributes Attributes(Window window);

    void PressKey(const char* keysym = "space");
    void Click(int button = 1);
    void MovePointer(int x, int y);
    // Moves the pointer to (x, y) of the window's client area, lets it settle, and clicks there.
    void ClickAt(Window window, int x, int y);

    // The pixel at (x, y) of the window as 0xRRGGBB.
    unsigned long PixelAt(Window window, int x, int y);

    // A plain window of the test's own, mapped, for preview runs.
    Window CreateWindow(int width, int height, unsigned long background);

  private:
    Display* display_;
};

// The child windows of `window`, lowest in the stacking order first; none when it is gone.
std::vector<Window> ChildrenOf(Display* display, Window window);

}  // namespace testing_support
