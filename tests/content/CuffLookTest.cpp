// Cuffs read as padlocks wherever a level puts them: the lock is a strong colour that stands out
// from the playfield's backdrop, top to bottom, and its keyhole from the lock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "BuildPaths.h"
#include "math/ColorRGBA.h"
#include "platform/core/FindObjects.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/resources/Resources.h"
#include "platform/serialize/Instantiate.h"
#include "platform/serialize/ObjectTemplate.h"
#include "platform/serialize/SceneLoader.h"
#include "support/EngineFixture.h"

using namespace engine;
using math::ColorRGBA;

namespace {

// The least contrast for graphics to be told apart (WCAG's 3:1).
constexpr float kLeastContrast = 3;
// A strong colour, not a grey a lock could be mistaken for scenery in.
constexpr float kLeastSaturation = 0.6f;

float Linear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
float Luminance(ColorRGBA c) {
    return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b);
}
float Contrast(ColorRGBA a, ColorRGBA b) {
    float la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}
// How far from grey: 0 for greys, 1 for the purest colours (HSV saturation).
float Saturation(ColorRGBA c) {
    float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
    return hi > 0 ? (hi - lo) / hi : 0;
}
ColorRGBA Over(ColorRGBA top, ColorRGBA below) {
    return ColorRGBA::Lerp(below, {top.r, top.g, top.b, 1}, top.a);
}

class CuffLook : public testing_support::EngineTest {
protected:
    CuffLook() { Resources::SetRoot(GAME_SOURCE_ASSETS); }
};

TEST_F(CuffLook, ThePadlockIsAStrongColourThatStandsOutFromTheBackdrop) {
    ASSERT_TRUE(SceneLoader::LoadSceneNow("scenes/game.json"));
    const Camera* camera = Camera::Main();
    ASSERT_NE(camera, nullptr);
    // The playfield's panel, drawn over the sky's gradient.
    auto panel = Resources::Load<Material>("materials/level_backdrop.json");
    ASSERT_NE(panel, nullptr);

    auto cuff = Resources::Load<ObjectTemplate>("templates/RagdollRestraint.json");
    ASSERT_NE(cuff, nullptr);
    GameObject* made = Instantiate(*cuff);
    ASSERT_NE(made, nullptr);
    auto* lock = made->GetComponentInChildren<MeshRenderer>();
    ASSERT_NE(lock, nullptr);
    ASSERT_EQ(lock->sharedMaterials().size(), 2u) << "the lock and its keyhole";
    const ColorRGBA body = lock->sharedMaterials()[0]->color();
    const ColorRGBA keyhole = lock->sharedMaterials()[1]->color();

    EXPECT_GE(Saturation(body), kLeastSaturation);
    for (int i = 0; i <= 10; ++i) {
        float t = static_cast<float>(i) / 10;
        ColorRGBA sky = ColorRGBA::Lerp(camera->backgroundColor, camera->backgroundTopColor, t);
        SCOPED_TRACE(t);
        EXPECT_GE(Contrast(body, Over(panel->color(), sky)), kLeastContrast);
    }
    EXPECT_GE(Contrast(body, keyhole), kLeastContrast);
}

}  // namespace
