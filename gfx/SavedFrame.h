#pragma once

#include <vector>

namespace gfx {

// A frame kept in client memory across a buffer swap that may discard the back buffer: read
// from the back buffer before the swap, drawn back into it afterwards. Needs a current context.
class SavedFrame {
  public:
    void Save(int width, int height);
    void Restore() const;

  private:
    std::vector<unsigned char> pixels_;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace gfx
