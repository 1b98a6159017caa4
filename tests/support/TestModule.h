#pragma once

// A saver module other than this build's: it wants a screenshot and its data file, has options
// and sound, and records what the shell asks of it.

#include <optional>
#include <string>
#include <vector>

#include "base/Bitmap.h"
#include "gfx/GLV.h"
#include "saver/SaverModule.h"

namespace shell_test {

class TestModule : public SaverModule {
  public:
    std::vector<std::string>* calls = nullptr;  // where the run's calls go, when set
    std::vector<StringList> applied;            // every list ApplyCustomization saw
    const GLV* introView = nullptr;
    const GLV* saverView = nullptr;
    bool saverCreated = false;
    std::optional<Bitmap> screenshot;  // a copy of the one CreateSaver was handed
    int introFrames = 2;
    bool wantsScreenshot = true;
    bool hasCustomOptions = true;
    bool hasSound = true;
    bool presentsIntroFrames = false;  // each intro frame ends with the view's Present

    std::string SaverName() const override { return "Testmodule"; }
    bool WantsScreenshot() const override { return wantsScreenshot; }
    bool NeedsDataFile() const override { return true; }
    bool HasCustomOptions() const override { return hasCustomOptions; }
    bool HasSound() const override { return hasSound; }
    void DefaultRequirements(HardwareRequirements& requirements) const override {
        requirements.minCpuMHz = 1;
        requirements.requiredExtensions.push_back("GL_EXT_bgra");
    }
    void DefaultCustomization(StringList& lines) const override {
        lines = {"// speed of the test", "speed=3"};
    }
    void ApplyCustomization(StringList& lines) override { applied.push_back(lines); }

    void CreateSaver(GLV& view, const Bitmap* shot, int32_t) override {
        saverView = &view;
        saverCreated = true;
        if (shot != nullptr) {
            screenshot = *shot;
        }
        Record("CreateSaver");
    }
    void InitIntro(GLV& view) override {
        introView = &view;
        introTarget_ = &view;
        Record("InitIntro");
    }
    int RenderIntroFrame() override {
        Record("intro");
        if (presentsIntroFrames && introTarget_ != nullptr) {
            introTarget_->Present();
        }
        return --introFrames > 0 ? 1 : 0;
    }
    void AfterIntro() override { Record("AfterIntro"); }
    void RenderFrame() override { Record("frame"); }
    void DestroySaver() override { Record("DestroySaver"); }

  private:
    GLV* introTarget_ = nullptr;

    void Record(const std::string& call) {
        if (calls != nullptr) {
            calls->push_back(call);
        }
    }
};

}  // namespace shell_test
