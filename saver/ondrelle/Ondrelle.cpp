#include "saver/ondrelle/Ondrelle.h"

#include <GL/gl.h>

#include <utility>

#include "system/Clock.h"

Ondrelle::Ondrelle() : Ondrelle(sys::TickCount, IntroPlayer::CalendarSeconds) {}

Ondrelle::Ondrelle(std::function<uint32_t()> introTicks, std::function<unsigned()> introSeed)
    : introTicks_(std::move(introTicks)), introSeed_(std::move(introSeed)) {}

Ondrelle::~Ondrelle() = default;

void Ondrelle::DefaultRequirements(HardwareRequirements& requirements) const {
    requirements.minCpuMHz = 350;
    requirements.minRamMB = 50;
    requirements.minMaxTextureSize = 0;
    requirements.minTextureUnits = 0;
    requirements.minTrianglesPerSec = 1000;
}

void Ondrelle::DefaultCustomization(StringList& lines) const {
    lines.clear();
}

void Ondrelle::ApplyCustomization(StringList&) {
    // This module has no options, so it ignores its lines.
}

void Ondrelle::CreateSaver(GLV& view, const Bitmap* screenshot, int32_t benchmarkScore) {
    saver_ = std::make_unique<Saver>(view, screenshot, benchmarkScore);
}

void Ondrelle::InitIntro(GLV& view) {
    // A fresh player: the intro runs once per run, and a failed set-up leaves nothing behind.
    intro_ = std::make_unique<IntroPlayer>(introTicks_, introSeed_);
    intro_->Init(view);
}

int Ondrelle::RenderIntroFrame() {
    return intro_ ? intro_->RenderFrame() : 0;
}

void Ondrelle::AfterIntro() {
    // The intro gave back its blend state when it ended; the effect adds its light the same way.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
}

void Ondrelle::RenderFrame() {
    saver_->RenderFrame();
}

void Ondrelle::DestroySaver() {
    saver_.reset();
    intro_.reset();
}
