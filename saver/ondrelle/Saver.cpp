#include "saver/ondrelle/Saver.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdlib>
#include <ctime>

#include "gfx/GLV.h"
#include "saver/ondrelle/ModuleDataFile.h"
#include "saver/ondrelle/Ondrelle.h"
#include "saver/ondrelle/QuadCloud.h"

Saver::Saver(GLV& view, const Bitmap* screenshot, int32_t benchmarkScore)
    : screenshot_(screenshot), view_(&view), benchmarkScore_(benchmarkScore) {
    // For a module's own random values; the intro seeds again when it starts.
    srand(static_cast<unsigned>(time(nullptr)));
    quadric_ = gluNewQuadric();
    try {
        dataFile_ =
            OpenModuleDataFile(std::string(Ondrelle::kName) + ".dat", Ondrelle::kNeedsDataFile);
    } catch (...) {
        // The destructor does not run for a failed construction.
        gluDeleteQuadric(quadric_);
        throw;
    }
}

Saver::~Saver() {
    gluDeleteQuadric(quadric_);
    for (std::unique_ptr<Texture>& texture : textures_) {
        texture.reset();
    }
    dataFile_.reset();
    textures_.clear();
    textures_.shrink_to_fit();
}

void Saver::RenderFrame() {
    // Only the first two frames clear; later frames draw over what the buffer still holds, which
    // is what leaves the trails.
    if (clearFramesLeft_ > 0) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        --clearFramesLeft_;
    }
    runningTime_ = NextRunningTime(runningTime_);
    const float t = runningTime_;

    glLoadIdentity();
    gluLookAt(0.0, 2.0, 10.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);

    // A nearly transparent black quad over the screen darkens the previous image by 2 %.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBegin(GL_QUADS);
    glColor4f(0.0f, 0.0f, 0.0f, 0.02f);
    glVertex3f(-8.0f, -8.0f, 0.0f);
    glVertex3f(8.0f, -8.0f, 0.0f);
    glVertex3f(8.0f, 8.0f, 0.0f);
    glVertex3f(-8.0f, 8.0f, 0.0f);
    glEnd();

    // The cloud adds its light; this is also the blend state the next frame starts with.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glBegin(GL_QUADS);
    ForEachCloudVertex(t, [](const CloudVertex& corner) {
        glColor4f(corner.red, corner.green, corner.blue, corner.alpha);
        glVertex3f(corner.x, corner.y, corner.z);
    });
    glEnd();

    view_->Present();
}
