#pragma once

#include <functional>
#include <vector>

#include "math/Vector3.h"

// The smoke puffs and sparks that fly off the reveal edge where the logo is lit. The rules are
// plain functions; drawing lives with the rest of the frame's GL code.

constexpr int kSmokePuffs = 20;
constexpr int kSparks = 500;

// A particle with life below this is free and is placed at the edge again until it is born.
constexpr double kFreeLife = 0.1;

// From p = 0.4 on no particle is placed at the edge any more.
constexpr double kLastBirthReveal = 0.4;

struct IntroParticles {
    std::vector<Vector3> sparkPos;
    std::vector<Vector3> sparkVel;
    std::vector<float> sparkLife;
    std::vector<Vector3> smokePos;
    std::vector<Vector3> smokeVel;
    std::vector<float> smokeLife;
};

// A draw of the random value in [-0.5, 0.5); RandomHalf in the intro.
using RandomSource = std::function<double()>;

// Whether the logo is lit at the edge at height y.
using LitTest = std::function<bool(float y)>;

// The start: every particle out of sight at x = 4, at rest, with its life spread over [0, 1).
// Sparks draw their randoms first, then the puffs.
IntroParticles MakeIntroParticles(const RandomSource& random);

// One frame of one puff: birth at the edge when free, rise, fade. k scales every change.
void UpdateSmokePuff(Vector3& pos, Vector3& vel, float& life, float reveal, float frameFactor,
                     const RandomSource& random, const LitTest& litAt);

// One frame of one spark: birth at the edge when free, gravity, flight, fade.
void UpdateSpark(Vector3& pos, Vector3& vel, float& life, float reveal, float frameFactor,
                 const RandomSource& random, const LitTest& litAt);
