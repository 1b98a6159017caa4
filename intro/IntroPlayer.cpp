/*
 * Plays the logo intro frame by frame. Init seeds the random generator, saves the GL attributes
 * and loads the images; RenderFrame then advances the clock, draws the streak, logo and shine,
 * moves and draws the particles, and presents. The reveal and fade values computed at the start of
 * a frame steer what is drawn in it. ReleaseAll is the shared way out for a failed Init, the
 * normal end and an early destruction, and after it RenderFrame returns 0.
 */
#include "intro/IntroPlayer.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdlib>
#include <ctime>
#include <stdexcept>

#include "gfx/GLV.h"
#include "intro/IntroDrawing.h"
#include "intro/LogoLit.h"
#include "math/RandomHalf.h"

namespace {

// Every attribute group of GL 1.x; the intro gives all of them back when it ends.
constexpr GLbitfield kAllAttributeGroups = 0xFFFFF;

// A missing image becomes an exception here, which Init catches to release whatever was already
// made.
std::unique_ptr<Texture> OpaqueTexture(const DatFile& file, const std::string& name) {
    const Bitmap* image = file.GetBitmap(name);
    if (image == nullptr) {
        throw std::runtime_error("logo.dat has no image \"" + name + "\"");
    }
    return std::make_unique<Texture>(*image, false, 0);
}

}  // namespace

IntroPlayer::IntroPlayer(std::function<uint32_t()> ticks, std::function<unsigned()> seed)
    : ticks_(std::move(ticks)), seed_(std::move(seed)) {}

unsigned IntroPlayer::CalendarSeconds() {
    return static_cast<unsigned>(time(nullptr));
}

// The flag is set only between the push in Init and ReleaseAll, so after a finished or failed run
// this does nothing.
IntroPlayer::~IntroPlayer() {
    if (attributesPushed_) {
        ReleaseAll();
    }
}

void IntroPlayer::Init(GLV& view) {
    introView_ = &view;
    // MakeIntroParticles already draws from RandomHalf, so seeding has to come first for a fixed
    // seed to give repeatable particles.
    srand(seed_());
    glPushAttrib(kAllAttributeGroups);
    // Set directly after the push, so that ReleaseAll pops exactly once whichever way the intro
    // ends.
    attributesPushed_ = true;
    try {
        particles_ = MakeIntroParticles(RandomHalf);
        logoFile_ = std::make_unique<DatFile>("logo.dat");
        logoTexture_ = OpaqueTexture(*logoFile_, "logo1.bmp");
        smokeTexture_ = OpaqueTexture(*logoFile_, "smoke.bmp");
        shineTexture_ = OpaqueTexture(*logoFile_, "shine.bmp");
        logoImage_ = logoFile_->GetBitmap("logo1.bmp");
    } catch (...) {
        // The frame loop goes on as if the intro had ended, so leave nothing behind.
        ReleaseAll();
        throw;
    }
    // Everything the intro draws is added onto the frame, weighted by its alpha.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    // Reached only when all three images loaded; until then RenderFrame returns before it uses a
    // texture.
    running_ = true;
}

int IntroPlayer::RenderFrame() {
    if (!running_) {
        return 0;
    }
    // The first frame steps a fixed 0.01 and reads the clock only to keep it.
    const uint32_t now = clock_.lastTick != 0 ? ticks_() : 0;
    const uint32_t nowAgain = ticks_();
    times_ = AdvanceIntroClock(clock_, now, nowAgain);
    const float p = times_.reveal;
    const float f = times_.fade;

    glClear(GL_COLOR_BUFFER_BIT);
    glLoadIdentity();
    gluLookAt(0.0, -0.2, 1.5, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);

    gfx::glActiveTextureARB(GL_TEXTURE0_ARB);
    logoTexture_->Bind();
    gfx::glActiveTextureARB(GL_TEXTURE1_ARB);
    smokeTexture_->Bind();
    DrawStreak(p, f);
    glDisable(GL_TEXTURE_2D);  // unit 1 carries the smoke under the streak only

    // The previous opacity is passed back in because, late in the intro, it is lowered from its
    // last value instead of being computed from the time.
    clock_.logoAlpha = NextLogoAlpha(clock_.logoAlpha, p, f, clock_.introTime);
    DrawLogoLayer(p, clock_.logoAlpha);

    if (IntroOver(clock_.introTime)) {
        // The half-drawn frame is never shown.
        ReleaseAll();
        gfx::glActiveTextureARB(GL_TEXTURE0_ARB);
        return 0;
    }

    // Unit 1 is still active after the streak; without this switch the binds and the disable below
    // would act on that unit.
    gfx::glActiveTextureARB(GL_TEXTURE0_ARB);
    shineTexture_->Bind();
    DrawShine(p, f);

    smokeTexture_->Bind();
    UpdateAndDrawSmoke();
    glDisable(GL_TEXTURE_2D);
    UpdateAndDrawSparks();

    introView_->Present();
    return 1;
}

void IntroPlayer::UpdateAndDrawSmoke() {
    const float p = times_.reveal;
    // The edge position is fixed for the whole frame, so it is captured once and each puff
    // supplies only its height.
    const LitTest litAt = [this, p](float y) { return LogoLitAt(*logoImage_, p, y); };
    const RandomSource random = RandomHalf;
    for (int i = 0; i < kSmokePuffs; ++i) {
        UpdateSmokePuff(particles_.smokePos[i], particles_.smokeVel[i], particles_.smokeLife[i], p,
                        times_.frameFactor, random, litAt);
        DrawSmokePuff(particles_.smokePos[i], particles_.smokeLife[i]);
    }
}

void IntroPlayer::UpdateAndDrawSparks() {
    const float p = times_.reveal;
    const LitTest litAt = [this, p](float y) { return LogoLitAt(*logoImage_, p, y); };
    const RandomSource random = RandomHalf;
    for (int i = 0; i < kSparks; ++i) {
        UpdateSpark(particles_.sparkPos[i], particles_.sparkVel[i], particles_.sparkLife[i], p,
                    times_.frameFactor, random, litAt);
        DrawSpark(particles_.sparkPos[i], particles_.sparkVel[i], particles_.sparkLife[i]);
    }
}

// Also works on a half-initialised player: resetting an empty pointer does nothing, and the pop
// depends on the flag. The borrowed logoImage_ is cleared before the file that owns it goes. The
// clock keeps its last values.
void IntroPlayer::ReleaseAll() {
    logoTexture_.reset();
    smokeTexture_.reset();
    shineTexture_.reset();
    logoImage_ = nullptr;
    logoFile_.reset();
    particles_ = IntroParticles();
    if (attributesPushed_) {
        glPopAttrib();
        attributesPushed_ = false;
    }
    running_ = false;
}
