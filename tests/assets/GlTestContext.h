#pragma once

#include <memory>

// A legacy OpenGL context on a small hidden window of the X display named by DISPLAY, current
// for as long as the object lives. The X and GLX types stay in the .cpp so that tests don't
// see Xlib's macros.
class GlTestContext {
  public:
    // Throws with a hint to run under tools/with-xvfb when no display can be opened.
    GlTestContext();
    ~GlTestContext();
    GlTestContext(const GlTestContext&) = delete;
    GlTestContext& operator=(const GlTestContext&) = delete;

    static constexpr int kWidth = 64;
    static constexpr int kHeight = 64;

  private:
    struct Resources;
    std::unique_ptr<Resources> resources_;
};
