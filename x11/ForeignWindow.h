#pragma once

#include <memory>
#include <string>

struct Bitmap;

namespace x11 {

// Another program's X window that we paint a picture into (the preview protocol).
class ForeignWindow {
  public:
    // Throws with a clear message when no window of that id exists.
    explicit ForeignWindow(long windowId);
    ~ForeignWindow();
    ForeignWindow(const ForeignWindow&) = delete;
    ForeignWindow& operator=(const ForeignWindow&) = delete;

    // Copies the picture to (x, y) of the window. False once the window is gone.
    bool Paint(const Bitmap& picture, int x, int y);

  private:
    struct Resources;
    std::unique_ptr<Resources> resources_;
};

}  // namespace x11
