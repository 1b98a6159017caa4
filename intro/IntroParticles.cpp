/*
 * Creates the intro's smoke and spark particles and advances them one at a time. Each update first
 * tries to give a free particle a new birth at the edge, then moves it and then fades it, so a
 * newborn already moves and loses life in its first frame. Position, velocity and life live in
 * parallel arrays, where one index means one particle.
 */
#include "intro/IntroParticles.h"

namespace {

// Life falls by 0.015 per frame at k = 1 and stops at the first value at or below 0.
float Faded(float life, float frameFactor) {
    // From life 1 at factor 1, frame 66 leaves about 0.01 and frame 67 about -0.005, which then
    // stays.
    if (life > 0.0f) {
        return static_cast<float>(life - 0.015 * frameFactor);
    }
    return life;
}

bool CanBeBorn(float life, float reveal) {
    return life < kFreeLife && reveal < kLastBirthReveal;
}

}  // namespace

IntroParticles MakeIntroParticles(const RandomSource& random) {
    IntroParticles particles;
    particles.sparkPos.assign(kSparks, Vector3());
    particles.sparkVel.assign(kSparks, Vector3());
    particles.sparkLife.assign(kSparks, 0.0f);
    // Particles start at x = 4, away from the logo, with random lives so that they do not all come
    // free together.
    for (int i = 0; i < kSparks; ++i) {
        particles.sparkPos[i] = Vector3(4.0f, static_cast<float>(10.0 * random()), 0.0f);
        particles.sparkLife[i] = static_cast<float>(random() + 0.5);
    }
    particles.smokePos.assign(kSmokePuffs, Vector3());
    particles.smokeVel.assign(kSmokePuffs, Vector3());
    particles.smokeLife.assign(kSmokePuffs, 0.0f);
    for (int i = 0; i < kSmokePuffs; ++i) {
        particles.smokePos[i] = Vector3(4.0f, static_cast<float>(10.0 * random()), 0.0f);
        particles.smokeLife[i] = static_cast<float>(random() + 0.5);
    }
    return particles;
}

void UpdateSmokePuff(Vector3& pos, Vector3& vel, float& life, float reveal, float frameFactor,
                     const RandomSource& random, const LitTest& litAt) {
    if (CanBeBorn(life, reveal)) {
        const double r1 = random();
        const double r2 = random();
        pos = Vector3(static_cast<float>(reveal + 0.02), static_cast<float>(0.5 * r1), 0.0f);
        vel = Vector3(static_cast<float>(0.05 * r2), 0.05f, 0.0f);
        // Over an unlit spot the puff stays free and is tried again next frame.
        if (litAt(pos.y)) {
            life = 1.0f;
        }
    }
    pos = pos + vel * 0.2f * frameFactor;
    pos.z = 0.0f;
    life = Faded(life, frameFactor);
}

void UpdateSpark(Vector3& pos, Vector3& vel, float& life, float reveal, float frameFactor,
                 const RandomSource& random, const LitTest& litAt) {
    if (CanBeBorn(life, reveal)) {
        // Separate statements fix the order of the draws; as constructor arguments their order
        // would be unspecified.
        const double r1 = random();
        const double r2 = random();
        const double r3 = random();
        const double r4 = random();
        pos = Vector3(static_cast<float>(reveal + 0.02), static_cast<float>(0.5 * r1), 0.0f);
        vel = Vector3(static_cast<float>(r2 + 0.4), static_cast<float>(r3 + 0.5),
                      static_cast<float>(r4)) *
              0.05f;
        if (litAt(pos.y)) {
            life = 1.0f;
        }
    }
    // The pull comes before the move. A spark born with vel.y = 0.025 starts to fall on the 13th
    // frame at factor 1.
    vel.y = static_cast<float>(vel.y - 0.002 * frameFactor);
    pos = pos + vel * 0.16f * frameFactor;
    life = Faded(life, frameFactor);
}
