#pragma once

#include <functional>
#include <memory>

#include "x11/Control.h"

namespace fltk {

// An ordinary top-level window of a given client size that a GL view can be bound to, for
// programs and tests that draw without the saver's own window. OpenDisplay must have
// succeeded first.
class PlainWindow : public x11::Control {
  public:
    PlainWindow(int width, int height);
    ~PlainWindow() override;
    PlainWindow(const PlainWindow&) = delete;
    PlainWindow& operator=(const PlainWindow&) = delete;

    int ClientWidth() const override;
    int ClientHeight() const override;
    unsigned long NativeWindow() override;
    void SetOnResize(std::function<void()> handler) override;
    void SetSize(int width, int height) override;
    void ShowPicture(const Bitmap& picture) override;

  private:
    class Window;
    std::unique_ptr<Window> window_;
};

}  // namespace fltk
