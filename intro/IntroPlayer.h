#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "assets/DatFile.h"
#include "assets/Texture.h"
#include "intro/IntroParticles.h"
#include "intro/IntroTiming.h"

class GLV;

// One run of the logo intro, owned by the module that plays it before its effect: a module's
// InitIntro makes one and calls Init, its RenderIntroFrame calls RenderFrame.
class IntroPlayer {
  public:
    // `ticks` is the millisecond tick count the clock reads; `seed` gives the random generator's
    // seed, the calendar time in seconds unless a caller needs repeatable particles.
    explicit IntroPlayer(std::function<uint32_t()> ticks,
                         std::function<unsigned()> seed = CalendarSeconds);
    // Needs the GL context still current when the intro has not ended; gives back the
    // attribute push then, as the end would.
    ~IntroPlayer();
    IntroPlayer(const IntroPlayer&) = delete;
    IntroPlayer& operator=(const IntroPlayer&) = delete;

    // Opens "logo.dat" in the current folder and makes the textures and particles. On failure
    // everything made so far is freed and the attribute push undone before the error passes on.
    void Init(GLV& view);

    // Draws and presents one frame and returns 1, or ends the intro and returns 0.
    int RenderFrame();

    static unsigned CalendarSeconds();

    bool running() const { return running_; }
    const IntroClock& clock() const { return clock_; }
    const IntroFrameTimes& frameTimes() const { return times_; }
    const IntroParticles& particles() const { return particles_; }

  private:
    void UpdateAndDrawSmoke();
    void UpdateAndDrawSparks();
    void ReleaseAll();

    std::function<uint32_t()> ticks_;
    std::function<unsigned()> seed_;
    GLV* introView_ = nullptr;
    std::unique_ptr<DatFile> logoFile_;
    const Bitmap* logoImage_ = nullptr;  // borrowed from logoFile_ for the edge test
    std::unique_ptr<Texture> logoTexture_;
    std::unique_ptr<Texture> smokeTexture_;
    std::unique_ptr<Texture> shineTexture_;
    IntroParticles particles_;
    IntroClock clock_;
    IntroFrameTimes times_;
    bool attributesPushed_ = false;
    bool running_ = false;
};
