/*
 * Checks how sparks and smoke puffs are set up and then moved by single updates, with the chance
 * and the picture replaced by scripts. ScriptedRandom supplies the draws and RecordingLitTest the
 * lit verdicts; both hand out callbacks that the update functions call, and the tests compare
 * position, velocity and life with values worked out by hand. The order of the draws is part of
 * what is checked, because a script fits only one order. The two plain numbers given to an update
 * are the edge position (reveal) and the frame factor k.
 */
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "intro/IntroParticles.h"

namespace {

// Hands out the given random values in order and counts what was drawn.
class ScriptedRandom {
  public:
    explicit ScriptedRandom(std::vector<double> values) : values_(values.begin(), values.end()) {}
    RandomSource Source() {
        // The callback keeps a pointer to this object, so the ScriptedRandom has to outlive it.
        // Sources made from one object share its queue and its count.
        return [this] {
            EXPECT_FALSE(values_.empty()) << "more random draws than expected";
            // EXPECT_FALSE records the failure but carries on, and front() on an empty deque is
            // undefined, so an overdrawn script answers 0.0 and leaves the count alone.
            if (values_.empty()) {
                return 0.0;
            }
            const double value = values_.front();
            values_.pop_front();
            ++drawn_;
            return value;
        };
    }
    int drawn() const { return drawn_; }

  private:
    std::deque<double> values_;
    int drawn_ = 0;
};

// Records the heights that were tested and answers with a fixed verdict.
struct RecordingLitTest {
    bool verdict;
    std::vector<float> heights;
    LitTest Test() {
        return [this](float y) {
            heights.push_back(y);
            return verdict;
        };
    }
};

TEST(IntroParticlesTest, StartOutOfSightAtRestWithSpreadLives) {
    // Each particle draws its height, then its life: sparks first, then puffs.
    std::vector<double> draws;
    // Heights repeat after 10 particles and lives after 7, so swapped or shifted draws show up.
    // For n = 8 the draws are 0.3 and -0.35, which give the height 10 * 0.3 = 3 and the life -0.35
    // + 0.5 = 0.15.
    for (int n = 0; n < kSparks + kSmokePuffs; ++n) {
        draws.push_back(-0.5 + (n % 10) * 0.1);  // height
        draws.push_back(-0.5 + (n % 7) * 0.15);  // life - 0.5
    }
    ScriptedRandom random(draws);
    const IntroParticles particles = MakeIntroParticles(random.Source());
    EXPECT_EQ(random.drawn(), 2 * (kSparks + kSmokePuffs));

    ASSERT_EQ(particles.sparkPos.size(), size_t(kSparks));
    ASSERT_EQ(particles.sparkVel.size(), size_t(kSparks));
    ASSERT_EQ(particles.sparkLife.size(), size_t(kSparks));
    ASSERT_EQ(particles.smokePos.size(), size_t(kSmokePuffs));
    ASSERT_EQ(particles.smokeVel.size(), size_t(kSmokePuffs));
    ASSERT_EQ(particles.smokeLife.size(), size_t(kSmokePuffs));
    for (int i = 0; i < kSparks; ++i) {
        EXPECT_EQ(particles.sparkPos[i].x, 4.0f);
        EXPECT_FLOAT_EQ(particles.sparkPos[i].y, 10 * (-0.5 + (i % 10) * 0.1));
        EXPECT_FLOAT_EQ(particles.sparkLife[i], (i % 7) * 0.15);
        EXPECT_EQ(particles.sparkVel[i].x, 0.0f);
        EXPECT_EQ(particles.sparkVel[i].y, 0.0f);
    }
    const int puff = 3;  // the puffs follow on with the next draws
    EXPECT_FLOAT_EQ(particles.smokePos[puff].y, 10 * (-0.5 + ((kSparks + puff) % 10) * 0.1));
    EXPECT_FLOAT_EQ(particles.smokeLife[puff], ((kSparks + puff) % 7) * 0.15);
}

TEST(IntroParticlesTest, FreePuffOverALitSpotIsBornAtTheEdge) {
    Vector3 pos(4.0f, 1.0f, 0.0f), vel;
    float life = 0.05f;
    ScriptedRandom random({0.2, -0.4});
    RecordingLitTest lit{true, {}};
    // A life of 0.05 is below the limit of 0.1, so the puff is free. The edge at 0.1 puts it at x
    // = 0.12, and its sideways speed of 0.05 * -0.4 = -0.02 then carries it to 0.112.
    UpdateSmokePuff(pos, vel, life, 0.1f, 2.0f, random.Source(), lit.Test());

    ASSERT_EQ(lit.heights.size(), 1u);
    EXPECT_FLOAT_EQ(lit.heights[0], 0.1f);  // 0.5 r1, tested before the puff moves
    EXPECT_FLOAT_EQ(vel.x, 0.05f * -0.4f);
    EXPECT_FLOAT_EQ(vel.y, 0.05f);
    // Rises by 0.01 k, drifts by 0.2 k of its sideways speed.
    EXPECT_FLOAT_EQ(pos.x, 0.12f + 0.2f * 2.0f * -0.02f);
    EXPECT_FLOAT_EQ(pos.y, 0.1f + 0.02f);
    EXPECT_EQ(pos.z, 0.0f);
    EXPECT_FLOAT_EQ(life, 1.0f - 0.03f);
}

TEST(IntroParticlesTest, FreeParticleOverAnUnlitSpotMovesButStaysFree) {
    RecordingLitTest unlit{false, {}};
    {
        Vector3 pos(4.0f, 1.0f, 0.0f), vel;
        float life = 0.05f;
        ScriptedRandom random({0.2, 0.0});
        UpdateSmokePuff(pos, vel, life, 0.0f, 1.0f, random.Source(), unlit.Test());
        EXPECT_FLOAT_EQ(pos.x, 0.02f);
        EXPECT_FLOAT_EQ(pos.y, 0.1f + 0.01f);
        EXPECT_FLOAT_EQ(life, 0.05f - 0.015f);  // its old life, still fading
        EXPECT_LT(life, kFreeLife);
    }
    {
        Vector3 pos(4.0f, 1.0f, 0.0f), vel;
        float life = -0.01f;
        ScriptedRandom random({0.2, 0.1, 0.0, -0.3});
        // The draws set the height, then the speeds along x, y and z. The height is 0.5 * 0.2 =
        // 0.1 and the x speed 0.025 moves the spark from 0.02 to 0.024, while the y speed loses
        // 0.002 and ends at 0.023.
        UpdateSpark(pos, vel, life, 0.0f, 1.0f, random.Source(), unlit.Test());
        EXPECT_EQ(random.drawn(), 4);
        EXPECT_FLOAT_EQ(vel.x, 0.05f * 0.5f);
        EXPECT_FLOAT_EQ(vel.y, 0.05f * 0.5f - 0.002f);
        EXPECT_FLOAT_EQ(vel.z, 0.05f * -0.3f);
        EXPECT_FLOAT_EQ(pos.x, 0.02f + 0.16f * 0.025f);
        EXPECT_FLOAT_EQ(life, -0.01f);  // at or below 0 it no longer fades
    }
    EXPECT_EQ(unlit.heights.size(), 2u);
}

TEST(IntroParticlesTest, NoParticleIsPlacedAtTheEdgeFromRevealPointFour) {
    RecordingLitTest lit{true, {}};
    ScriptedRandom random({});
    // The puff's life of 0.05 would make it free, so only the reveal value keeps it where it is,
    // and 0.4 itself already counts. The empty script turns any draw into a failure.
    for (float reveal : {0.4f, 0.45f, 0.5f}) {
        Vector3 puffPos(0.3f, 0.1f, 0.0f), puffVel(0.01f, 0.05f, 0.0f);
        float puffLife = 0.05f;
        UpdateSmokePuff(puffPos, puffVel, puffLife, reveal, 1.0f, random.Source(), lit.Test());
        EXPECT_FLOAT_EQ(puffPos.x, 0.3f + 0.002f);
        EXPECT_FLOAT_EQ(puffLife, 0.035f);

        Vector3 sparkPos(0.3f, 0.1f, 0.0f), sparkVel(0.02f, 0.01f, 0.0f);
        float sparkLife = 0.0f;
        UpdateSpark(sparkPos, sparkVel, sparkLife, reveal, 1.0f, random.Source(), lit.Test());
        EXPECT_FLOAT_EQ(sparkVel.y, 0.008f);
        EXPECT_FLOAT_EQ(sparkPos.x, 0.3f + 0.0032f);
        EXPECT_EQ(sparkLife, 0.0f);
    }
    EXPECT_EQ(random.drawn(), 0);
    EXPECT_TRUE(lit.heights.empty());
}

TEST(IntroParticlesTest, LivingParticlesAreNotReborn) {
    RecordingLitTest lit{true, {}};
    ScriptedRandom random({});
    Vector3 pos(0.1f, 0.1f, 0.0f), vel(0.0f, 0.05f, 0.0f);
    float life = 0.1f;  // not below 0.1: not free
    UpdateSmokePuff(pos, vel, life, 0.0f, 1.0f, random.Source(), lit.Test());
    EXPECT_EQ(random.drawn(), 0);
    EXPECT_FLOAT_EQ(life, 0.085f);
}

TEST(IntroParticlesTest, LifeFadesInStepsOfKAndStopsAtTheFirstValueAtOrBelowZero) {
    RecordingLitTest lit{true, {}};
    ScriptedRandom random({});
    Vector3 pos(0.0f, 0.0f, 0.0f), vel;
    float life = 0.02f;
    const float expected[] = {0.005f, -0.01f, -0.01f};
    // With k = 1 a call takes off 0.015, so 0.02 becomes 0.005 and then -0.01. The overshoot is
    // not clamped to 0, and the third call leaves it alone.
    for (float next : expected) {
        UpdateSpark(pos, vel, life, 0.45f, 1.0f, random.Source(), lit.Test());
        EXPECT_FLOAT_EQ(life, next);
    }
}

}  // namespace
