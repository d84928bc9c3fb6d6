// A hit swells the character's head as far as its kind swells it: on every level of the table,
// at the full swell the head's drawn bounds span at most 40 % of the playfield's width and cover
// none of the level's cuffs, so the field stays readable.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "game/GameManager.h"
#include "game/Level.h"
#include "game/LevelTable.h"
#include "game/Main.h"
#include "game/PlayData.h"
#include "gimmicks/RagdollRestraint.h"
#include "humans/HumanBase.h"
#include "platform/render/Bounds.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/resources/Resources.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/Screen.h"
#include "platform/serialize/SceneLoader.h"
#include "platform/storage/DataFolder.h"
#include "support/EngineFixture.h"
#include "support/TempFolder.h"

using namespace engine;
using namespace NewGame;

namespace {

constexpr float kWidestShare = 0.4f;

// The drawn bounds of some renderers together.
Bounds Around(const std::vector<Renderer*>& renderers) {
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (const Renderer* r : renderers) {
        if (!r->enabled() || !r->gameObject()->activeInHierarchy()) continue;
        Bounds b = r->bounds();
        lo = {std::min(lo.x, b.min().x), std::min(lo.y, b.min().y), std::min(lo.z, b.min().z)};
        hi = {std::max(hi.x, b.max().x), std::max(hi.y, b.max().y), std::max(hi.z, b.max().z)};
    }
    return Bounds::FromMinMax(lo, hi);
}

// Whether a head drawn as the ellipsoid filling `head` hides any of the front face of `cuff`
// from a camera looking along +z: somewhere on that face the head's near surface lies nearer.
bool Hides(const Bounds& head, const Bounds& cuff) {
    constexpr int kSamples = 9;
    const Vec3 c = head.center, r = head.extents;
    for (int i = 0; i < kSamples; ++i) {
        for (int j = 0; j < kSamples; ++j) {
            float x = cuff.min().x + cuff.size().x * static_cast<float>(i) / (kSamples - 1);
            float y = cuff.min().y + cuff.size().y * static_cast<float>(j) / (kSamples - 1);
            float dx = (x - c.x) / r.x, dy = (y - c.y) / r.y;
            float inside = 1 - dx * dx - dy * dy;
            if (inside <= 0) continue;
            if (c.z - r.z * std::sqrt(inside) < cuff.min().z) return true;
        }
    }
    return false;
}

class HeadSwell : public testing_support::EngineTest {
protected:
    HeadSwell() {
        Screen::SetSize(720, 1280);
        Resources::SetRoot(GAME_SOURCE_ASSETS);
        DataFolder::SetOverride(data_.path());
    }
    ~HeadSwell() override { engine_.reset(); }

    Level* StartLevel(int savedIndex) {
        Random::InitState(2);
        PlayData saved;
        saved.levelIndex = savedIndex;
        saved.Save();
        if (!SceneLoader::LoadSceneNow("scenes/game.json")) return nullptr;
        Frames(3);
        return Main::GameManager() ? Main::GameManager()->CurrentLevel() : nullptr;
    }
    // The width of the playfield the player sees: the screen's width on the playfield's plane.
    static float PlayfieldWidth() {
        const Camera* camera = Camera::Main();
        float depth = (camera->nearClipPlane + camera->farClipPlane) * 0.5f;
        float y = static_cast<float>(Screen::height()) * 0.5f;
        Vec3 left = camera->ScreenToWorldPoint({0, y, depth});
        Vec3 right = camera->ScreenToWorldPoint({static_cast<float>(Screen::width()), y, depth});
        return right.x - left.x;
    }

    testing_support::TempFolder data_;
};

TEST_F(HeadSwell, AFullySwollenHeadLeavesTheFieldAndEveryCuffInSight) {
    auto table = Resources::Load<LevelTable>("levels/table.json");
    ASSERT_NE(table, nullptr);
    for (size_t index = 0; index < table->levelMetaDataList.size(); ++index) {
        SCOPED_TRACE(table->levelMetaDataList[index].loadPath);
        Level* level = StartLevel(static_cast<int>(index));
        ASSERT_NE(level, nullptr);
        ASSERT_NE(Camera::Main(), nullptr);
        auto* human = level->GetComponentInChildren<HumanBase>();
        ASSERT_NE(human, nullptr);
        // The head bone the reactions swell, as every character names it.
        Transform* head = human->transform()->Find("Head");
        ASSERT_NE(head, nullptr);

        std::vector<Renderer*> drawn;
        head->gameObject()->GetComponentsInChildren(drawn);
        ASSERT_FALSE(drawn.empty());
        const Vec3 rest = head->localScale();
        // The kind's own figure, the one its hit reaction swells the head by.
        const float fullSwell = human->HitSwell();
        ASSERT_GE(fullSwell, 1) << human->gameObject()->name();
        head->SetLocalScale(rest * fullSwell);
        const Bounds swollen = Around(drawn);
        head->SetLocalScale(rest);

        const float field = PlayfieldWidth();
        const float width = swollen.size().x;
        EXPECT_LE(width, kWidestShare * field)
            << "the swollen head spans " << 100 * width / field << " % of the field";

        std::vector<RagdollRestraint*> cuffs;
        level->gameObject()->GetComponentsInChildren(cuffs);
        for (RagdollRestraint* cuff : cuffs) {
            std::vector<Renderer*> block;
            cuff->gameObject()->GetComponentsInChildren(block);
            ASSERT_FALSE(block.empty()) << cuff->gameObject()->name();
            const Bounds shown = Around(block);
            EXPECT_FALSE(Hides(swollen, shown))
                << "the swollen head covers " << cuff->gameObject()->name();
        }
    }
}

}  // namespace
