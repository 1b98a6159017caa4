#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "assets/DatFile.h"
#include "assets/Texture.h"

class GLV;
struct Bitmap;

// The running quad-cloud effect: created after a passed qualification, draws one frame per
// idle turn once the intro is over, deleted before the GL view.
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

private:
    std::vector<std::unique_ptr<Texture>> textures_;
    const Bitmap* screenshot_;
    GLV* view_;
    struct GLUquadric* quadric_ = nullptr;
    std::unique_ptr<DatFile> dataFile_;
    int32_t benchmarkScore_;
};
