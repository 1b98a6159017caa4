// The module the test renderer draws: the test module, filling its effect's frames with one
// colour.

#include <GL/gl.h>

#include "PaintedColour.h"
#include "gfx/GLV.h"
#include "tests/shell/identity/TestmoduleFactory.h"
#include "tests/support/TestModule.h"

namespace {

class PaintingModule : public shell_test::TestModule {
  public:
    void CreateSaver(GLV& view, const Bitmap* shot, int32_t score) override {
        TestModule::CreateSaver(view, shot, score);
        view_ = &view;
    }
    void RenderFrame() override {
        glClearColor(kPaintedRed / 255.0f, kPaintedGreen / 255.0f, kPaintedBlue / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        view_->Present();
    }

  private:
    GLV* view_ = nullptr;
};

}  // namespace

std::unique_ptr<SaverModule> MakeRenderedTestmodule(std::function<uint32_t()>) {
    return std::make_unique<PaintingModule>();
}
