#pragma once

#include <functional>

namespace fltk {

// Follows the X server's outputs: calls `changed` from the toolkit's event loop whenever one is
// turned on or off, moved or shown in another mode, once for each burst of the server's notices.
// It waits with the loop and never polls. One at a time: the toolkit removes an event hook by
// its function alone.
class OutputWatch {
  public:
    // On the toolkit's display, which must be open; without XRandR nothing is ever reported.
    explicit OutputWatch(std::function<void()> changed);
    ~OutputWatch();
    OutputWatch(const OutputWatch&) = delete;
    OutputWatch& operator=(const OutputWatch&) = delete;

  private:
    static int Handle(void* event, void* watch);
    static void Report(void* watch);

    std::function<void()> changed_;
    int eventBase_ = 0;
    bool available_ = false;
    bool pending_ = false;
};

}  // namespace fltk
