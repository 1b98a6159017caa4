#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "intro/IntroPlayer.h"
#include "saver/SaverModule.h"
#include "saver/ondrelle/Saver.h"

// The module of this build: the logo intro, then the quad-cloud effect. It needs no data file,
// has no options and no sound, and wants no screenshot.
class Ondrelle : public SaverModule {
  public:
    static constexpr char kName[] = "Ondrelle";
    static constexpr bool kNeedsDataFile = false;

    // The intro's clock reads the system's millisecond tick count and seeds its particles with
    // the calendar time.
    Ondrelle();
    // The same with the intro's clock and seed from outside, so that a run can be stepped and
    // repeated frame for frame.
    Ondrelle(std::function<uint32_t()> introTicks, std::function<unsigned()> introSeed);
    // Releases what DestroySaver has not, which needs the view's context still current.
    ~Ondrelle() override;

    std::string SaverName() const override { return kName; }
    bool WantsScreenshot() const override { return false; }
    bool NeedsDataFile() const override { return kNeedsDataFile; }
    bool HasCustomOptions() const override { return false; }
    bool HasSound() const override { return false; }
    void DefaultRequirements(HardwareRequirements& requirements) const override;
    void DefaultCustomization(StringList& lines) const override;
    void ApplyCustomization(StringList& lines) override;

    void CreateSaver(GLV& view, const Bitmap* screenshot, int32_t benchmarkScore) override;
    void InitIntro(GLV& view) override;
    int RenderIntroFrame() override;
    void AfterIntro() override;
    void RenderFrame() override;
    void DestroySaver() override;

    // The running effect; null before CreateSaver and after DestroySaver.
    const Saver* saver() const { return saver_.get(); }

  private:
    std::function<uint32_t()> introTicks_;
    std::function<unsigned()> introSeed_;
    std::unique_ptr<IntroPlayer> intro_;
    std::unique_ptr<Saver> saver_;
};
