#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "x11/Control.h"
#include "x11/WindowIdentity.h"

namespace x11 {

// The window a saver host hands us to draw in, a cover of the root window, or a top-level window
// of our own: the parent of the GL view when the saver runs under a host. It follows the
// window's size and never selects keyboard or mouse input, so input goes wherever the host sends
// it. OpenDisplay must have succeeded first.
class HostWindow : public Control {
  public:
    // Another program's window. Throws a one-line message when no window of that id exists or
    // it cannot be drawn into.
    static std::unique_ptr<HostWindow> Foreign(unsigned long windowId);

    // An unmanaged window over the whole root window, kept below every other window, so the
    // drawing takes the place of the desktop background; it follows the root window's size.
    static std::unique_ptr<HostWindow> RootCover(const WindowLabel& label);

    // An ordinary top-level window that the user may move, resize and close.
    static std::unique_ptr<HostWindow> Own(int width, int height, const WindowLabel& label);

    ~HostWindow() override;
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    int ClientWidth() const override;
    int ClientHeight() const override;
    unsigned long NativeWindow() override;
    void SetOnResize(std::function<void()> handler) override;
    // Only a window of our own changes size: the host decides the size of its window.
    void SetSize(int width, int height) override;
    void ShowPicture(const Bitmap& picture) override;

    // Handles the X events that have arrived, without waiting: the window's destruction, the
    // window manager's close, and size changes, of which only the last one counts (the resize
    // handler runs once at most). Meant to run once per frame.
    void ProcessEvents();

    // False once the window has been destroyed or, for a window of our own, closed.
    bool Open() const;

    // Whether anything drawn into the window can be seen: false while the window or one of its
    // ancestors is unmapped, or other windows cover it completely.
    bool Shown() const;

    // Gives a window of our own the program's icon; another program's window keeps its own.
    void SetIcon(const std::vector<IconImage>& icons);

    // Waits until an X event arrives or `timeoutMilliseconds` pass, without handling it.
    void WaitForEvents(int timeoutMilliseconds);

  private:
    struct Resources;
    explicit HostWindow(std::unique_ptr<Resources> resources);
    void HandleSize(int width, int height);
    void RefreshViewable();

    std::unique_ptr<Resources> x_;
};

}  // namespace x11
