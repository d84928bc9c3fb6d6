// A ball striking an object with hit feedback: one sound per hit, merged when hits come close
// together, quiet for slow touches and for things that are not balls, and a spark where they met.
#include <nlohmann/json.hpp>

#include "game/HitFeedback.h"

#include "gimmicks/GimmickFixture.h"
#include "platform/audio/AudioClip.h"
#include "platform/physics2d/BoxCollider2D.h"

using namespace engine;
using NewGame::EffectManager;
using NewGame::HitFeedback;

namespace {

class Hits : public gimmick_test::GimmickTest {
protected:
    Hits() {
        effects_ = GameObject::Create("Effects")->AddComponent<EffectManager>();
        effects_->templates.push_back(
            ObjectTemplate::FromJson(Json::parse(R"({"name": "Sparks"})"), "sparks"));
        effects_->Initialize();
        GameObject* floor = GameObject::Create("Floor");
        // The box is 1 high and centred on the origin, so its top face lies at y = 0.5. It reaches
        // from x = -5 to 5, wide enough for everything dropped at -1, 1 and 3.
        floor->AddComponent<BoxCollider2D>()->SetSize({10, 1});
        auto* source = floor->AddComponent<AudioSource>();
        source->clip =
            std::make_shared<AudioClip>("boing", std::vector<float>(100, 0.1f), 1, 44100);
        feedback_ = floor->AddComponent<HitFeedback>();
        feedback_->audioSource = source;
        feedback_->effectName = "Sparks";
    }
    // Counts active children only, because the manager may also hold inactive copies that wait for
    // their turn.
    int ShownSparks() const {
        int shown = 0;
        for (size_t i = 0; i < effects_->gameObject()->childCount(); ++i)
            shown += effects_->gameObject()->child(i)->activeSelf() ? 1 : 0;
        return shown;
    }
    EffectManager* effects_;
    HitFeedback* feedback_;
};

}  // namespace

TEST_F(Hits, ABallLandingIsHeardOnceAndSparksWhereItMet) {
    AddBall({0, 3, 0});
    // Stops at the first sound, so the spark is checked at the first contact, before a later
    // bounce can show another.
    ASSERT_TRUE(StepUntil([&] { return !sounds_.empty(); }));
    EXPECT_EQ(sounds_, std::vector<std::string>{"boing"});
    ASSERT_EQ(ShownSparks(), 1);
    Vec3 at = effects_->gameObject()->child(0)->transform()->position();
    EXPECT_NEAR(at.y, 0.5f, 0.05f) << "on the floor's top face";
    // The ball goes on bouncing here. The limit of three includes the landing already heard, which
    // leaves room for two audible bounces at most.
    Steps(100);
    EXPECT_LE(sounds_.size(), 3u) << "the settling bounces grow quiet, resting makes no sound";
}

TEST_F(Hits, HitsInsideTheCooldownAndThingsThatAreNoBallsAreQuiet) {
    // Long enough to cover the second ball's landing and the later bounces of both.
    feedback_->cooldown = 10;
    AddBall({-1, 3, 0});
    AddBall({1, 3, 0});
    AddRock({3, 3, 0});
    Steps(100);
    EXPECT_EQ(sounds_.size(), 1u) << "two balls landing together are one hit; the rock none";
}
