// With reduced motion, every shake and punch leaves its object where it stands, yet runs its
// time, draws the same random numbers and calls back as it would: what the game does after it
// (and a replay of the same input) does not change. Bright bursts marked as flashes emit
// nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/render/ParticleSystem.h"
#include "platform/runtime/Accessibility.h"
#include "platform/runtime/Random.h"
#include "platform/tween/Tweens.h"
#include "support/EngineFixture.h"

using namespace engine;
using math::Quat;
using math::Vec3;

namespace {

// Run needs the returned tween to hook its own completion callback onto it.
struct Effect {
    const char* name;
    std::function<tween::Tween(Transform&)> start;
};

const Effect kEffects[] = {
    {"position shake", [](Transform& t) { return tween::ShakePosition(t, 0.5f, 0.4f, 20); }},
    {"rotation shake", [](Transform& t) { return tween::ShakeRotation(t, 0.5f, 50, 30); }},
    {"position punch",
     [](Transform& t) {
         return tween::PunchPosition(t, {0, 1, 0}, 0.5f);
     }},
    {"scale punch",
     [](Transform& t) {
         return tween::PunchScale(t, {0.8f, 0.8f, 0}, 0.3f, 1);
     }},
    {"rotation punch",
     [](Transform& t) {
         return tween::PunchRotation(t, {0, 0, 40}, 0.3f);
     }},
};

// What one run leaves behind to compare: the full and the reduced run must differ in moved and
// agree in the other two.
struct Outcome {
    bool moved = false;
    int completedAtFrame = -1;
    float nextRandom = 0;  // the game's next random number after the effect
};

class ReducedMotion : public testing_support::EngineTest,
                      public ::testing::WithParamInterface<Effect> {
protected:
    // Both runs start from the same seed and the same pose, so a difference in the outcome comes
    // from the setting.
    Outcome Run(bool reduced) {
        Accessibility::SetReducedMotion(reduced);
        Random::InitState(11);
        GameObject* object = GameObject::Create("target");
        Transform& t = *object->transform();
        t.SetLocalPosition({1, 2, 0});
        t.SetLocalRotation(Quat::Euler(0, 30, 0));
        // The comparison in the loop is exact, so the start pose is read back from the transform
        // rather than taken from the values set.
        const Vec3 position = t.localPosition(), scale = t.localScale();
        const Quat rotation = t.localRotation();
        Outcome outcome;
        int frame = 0;
        // The callback reads frame by reference and so notes the frame in which the tween ends.
        // Had it fired at once, it would note 0 and fail the check for more than 0.
        GetParam().start(t).OnComplete([&] { outcome.completedAtFrame = frame; });
        // Frames last 1/60 s, so 40 of them make about 0.67 s, past the longest effect of 0.5 s.
        for (frame = 1; frame <= 40; ++frame) {
            Frames(1);
            // Once set, moved stays set: an effect ends where it began, so a look at the last
            // frame alone would miss the motion.
            outcome.moved = outcome.moved || t.localPosition() != position ||
                            t.localScale() != scale || t.localRotation() != rotation;
        }
        // One draw more or fewer during a run would shift the seeded sequence and show up here.
        outcome.nextRandom = Random::Value();
        Object::DestroyImmediate(object);
        return outcome;
    }
};

TEST_P(ReducedMotion, MovesNothingAndKeepsTheTimeAndTheRandomNumbers) {
    Outcome full = Run(false);
    Outcome reduced = Run(true);
    EXPECT_TRUE(full.moved);
    EXPECT_FALSE(reduced.moved);
    EXPECT_GT(full.completedAtFrame, 0);
    EXPECT_EQ(reduced.completedAtFrame, full.completedAtFrame);
    EXPECT_EQ(reduced.nextRandom, full.nextRandom);
}

INSTANTIATE_TEST_SUITE_P(, ReducedMotion, ::testing::ValuesIn(kEffects),
                         [](const ::testing::TestParamInfo<Effect>& effect) {
                             std::string name = effect.param.name;
                             // Test names may not hold spaces, so "position shake" becomes
                             // position_shake.
                             for (char& c : name)
                                 if (c == ' ') c = '_';
                             return name;
                         });

class FlashBursts : public testing_support::EngineTest {
protected:
    int ParticlesAfterABurst(bool flash, bool reduced) {
        Accessibility::SetReducedMotion(reduced);
        GameObject* object = GameObject::Create("burst");
        auto* burst = object->AddComponent<ParticleSystem>();
        burst->flash = flash;
        burst->bursts = {{0, 3}};
        burst->Play();
        Frames(1);
        // Read before the object is destroyed, since the component goes with it.
        int count = burst->particleCount();
        Object::DestroyImmediate(object);
        return count;
    }
};

TEST_F(FlashBursts, OnlyAFlashIsLeftOutWithReducedMotion) {
    EXPECT_EQ(ParticlesAfterABurst(true, false), 3);
    EXPECT_EQ(ParticlesAfterABurst(true, true), 0);
    EXPECT_EQ(ParticlesAfterABurst(false, true), 3) << "sparks and shards still fly";
}

}  // namespace
