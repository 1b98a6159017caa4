#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "assets/DatFile.h"
#include "assets/Texture.h"

class GLV;
struct Bitmap;

// The running quad-cloud effect: created after a passed qualification, draws one frame per
// idle turn once the intro is over, deleted before the GL view. Its clock and its count of
// clearing frames start afresh with each Saver.
class Saver {
  public:
    // Borrows the view and the screenshot (null when the module wants none). Throws
    // "Can't find <name>.dat" when the module needs its data file and it is missing.
    Saver(GLV& view, const Bitmap* screenshot, int32_t benchmarkScore);
    ~Saver();
    Saver(const Saver&) = delete;
    Saver& operator=(const Saver&) = delete;

    // Draws and presents one frame.
    void RenderFrame();

    // The animation time, 0 before the first frame and 0.4 further each frame.
    float runningTime() const { return runningTime_; }
    // How many of the next frames still clear the buffers: 2 at first, then 1, then 0 for good.
    int32_t clearFramesLeft() const { return clearFramesLeft_; }

  private:
    // What every saver module is handed; the quad cloud draws with the view alone.
    std::vector<std::unique_ptr<Texture>> textures_;  // a module's pictures, made at set-up
    const Bitmap* screenshot_;  // the desktop, for a module that draws over it
    GLV* view_;
    struct GLUquadric* quadric_ = nullptr;  // for a module that draws spheres and cylinders
    std::unique_ptr<DatFile> dataFile_;     // "<name>.dat", a module's own pictures and meshes
    int32_t benchmarkScore_;  // triangles per second, for a module that scales its detail

    float runningTime_ = 0.0f;
    int32_t clearFramesLeft_ = 2;
};
