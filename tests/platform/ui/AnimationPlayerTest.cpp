/*
 * Plays small animation clips written as JSON on objects in the scene and checks the poses they
 * leave on transforms and images. A clip holds tracks, each naming a child path, a property and a
 * list of keyed values, and the player applies them as frames pass. The tests step the engine at
 * 60 frames a second, so 60 frames are one second of clip time.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/core/Transform.h"
#include "platform/ui/AnimationPlayer.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiFixture.h"

using namespace engine;

namespace {

using AnimationPlayerTest = testing_support::UiTest;

// A key is a time, a value and optionally an ease, which shapes the stretch from that key to the
// next. Without one the stretch is linear.
std::shared_ptr<AnimationClip> Clip(const char* json) {
    return AnimationClip::FromJson(Json::parse(json), "ui/anims/test.json");
}

TEST_F(AnimationPlayerTest, PlaysFromTheStartEachTimeAndHoldsTheLastFrame) {
    RectTransform* banner = Child(canvasObject_->transform(), "Banner", {0.5f, 0.5f}, {0.5f, 0.5f},
                                  {0.5f, 0.5f}, {}, {100, 100});
    Image* glow =
        Child(banner->transform(), "Glow", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {100, 100})
            ->gameObject()
            ->AddComponent<Image>();
    auto* player = banner->gameObject()->AddComponent<AnimationPlayer>();
    // An empty path means the player's own object, and "Glow" is looked up among its children. One
    // clip can so drive a transform, an image's alpha and a rect's position together.
    player->clips.push_back(Clip(R"({"name": "Show", "length": 1, "tracks": [
        {"path": "", "property": "localScale", "keys": [[0, [0, 0, 1]], [0.5, [2, 2, 1]], [1, [1, 1, 1]]]},
        {"path": "Glow", "property": "alpha", "keys": [[0, 1], [1, 0]]},
        {"path": "Glow", "property": "anchoredPosition", "keys": [[0, [0, -100]], [1, [0, 0]]]}]})"));
    player->Play();
    EXPECT_EQ(banner->transform()->localScale(), Vec3(0, 0, 1));  // the first frame shows at once
    Frames(15, 1.f / 60);
    EXPECT_NEAR(banner->transform()->localScale().x, 1, 1e-3f);  // a quarter: halfway to 2
    EXPECT_NEAR(glow->color.a, 0.75f, 1e-3f);
    // This brings the time to 1.25 s, past the 1 s length, so the player has stopped and the last
    // keys must still be showing.
    Frames(60, 1.f / 60);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_NEAR(banner->transform()->localScale().x, 1, 1e-5f);
    EXPECT_NEAR(glow->color.a, 0, 1e-5f);
    EXPECT_EQ(glow->rectTransform()->anchoredPosition(), Vec2(0, 0));
    player->Play("Show");
    EXPECT_EQ(banner->transform()->localScale(), Vec3(0, 0, 1));
    EXPECT_TRUE(player->isPlaying());
}

TEST_F(AnimationPlayerTest, EasedKeysAndLoopsAndMissingTargetsWarn) {
    auto clip = Clip(R"({"length": 2, "wrap": "Loop", "tracks": [
        {"property": "localPosition", "keys": [[0, [0, 0, 0], "InQuad"], [2, [4, 0, 0]]]},
        {"path": "Nobody", "property": "alpha", "keys": [[0, 1]]}]})");
    GameObject* o = GameObject::Create("Thing");
    auto* player = o->AddComponent<AnimationPlayer>();
    player->Play(clip);
    // The missing target is reported as soon as the clip is played, and the other track goes on
    // working.
    EXPECT_EQ(log_.Count(LogLevel::Warning, "Nobody"), 1);
    // Half the time squared is 0.25, and a quarter of the 4 units is 1.
    Frames(60, 1.f / 60);  // t = 1 of 2: in-quad gives a quarter of the way
    EXPECT_NEAR(o->transform()->localPosition().x, 1, 1e-3f);
    // 180 frames are 3 s in all, which is 1 s into the second pass of a 2 s clip.
    Frames(120, 1.f / 60);  // looped round to t = 1 again
    EXPECT_NEAR(o->transform()->localPosition().x, 1, 1e-2f);
    EXPECT_TRUE(player->isPlaying());
}

TEST_F(AnimationPlayerTest, StopHoldsThePoseAndSampleShowsAnyMomentWithoutPlaying) {
    GameObject* o = GameObject::Create("Thing");
    auto* player = o->AddComponent<AnimationPlayer>();
    player->clips.push_back(Clip(R"({"length": 1, "tracks": [
        {"property": "localPosition", "keys": [[0, [0, 0, 0]], [1, [10, 0, 0]]]}]})"));

    // Before anything plays, sampling takes the first clip.
    player->Sample(0.75f);
    EXPECT_NEAR(o->transform()->localPosition().x, 7.5f, 1e-4f);
    EXPECT_FALSE(player->isPlaying());
    Frames(30, 1.f / 60);
    EXPECT_NEAR(o->transform()->localPosition().x, 7.5f, 1e-4f) << "sampling does not play";

    // Playing starts from 0 and not from the sampled 0.75, so half a second later the position is
    // 5.
    player->Play();
    Frames(30, 1.f / 60);
    player->Stop();
    EXPECT_FALSE(player->isPlaying());
    const float stoppedAt = o->transform()->localPosition().x;
    EXPECT_NEAR(stoppedAt, 5, 1e-3f);
    Frames(30, 1.f / 60);
    EXPECT_EQ(o->transform()->localPosition().x, stoppedAt);
    // Sampling after a stop moves both the pose and the player's time, here to a quarter of the
    // way to 10.
    player->Sample(0.25f);
    EXPECT_NEAR(o->transform()->localPosition().x, 2.5f, 1e-4f);
    EXPECT_EQ(player->time(), 0.25f);
}

}  // namespace
