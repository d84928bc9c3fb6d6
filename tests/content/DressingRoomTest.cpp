// The dressing room: one spawn point per way to dress the big character, each making a model
// dressed as its name says (Spawn_BODY_SHIRT_SHORTS).
#include <set>
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "humans/BigGuy_AssetsList.h"
#include "humans/BigGuy_Char_Instantiate.h"
#include "platform/core/FindObjects.h"
#include "platform/render/Renderer.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/resources/Resources.h"
#include "platform/serialize/SceneLoader.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class DressingRoom : public testing_support::EngineTest {
protected:
    // The assets root is set first because the scene path is relative to it. A failed ASSERT in
    // SetUp also keeps the test body from running on a scene that did not load.
    void SetUp() override {
        Resources::SetRoot(GAME_SOURCE_ASSETS);
        ASSERT_TRUE(SceneLoader::LoadSceneNow("scenes/dressing-room.json"));
    }
};

// Returns the piece after underscore number `part` + 1, so the leading "Spawn" is never counted.
// For "Spawn_V2_No_V2", part 2 moves `from` through 6, 9 and 12 and gives "V2". The last piece has
// no underscore after it; the huge length that npos then yields is cut by substr at the end of the
// name. The name must hold more than `part` underscores, since npos + 1 wraps to 0 and the search
// starts over.
std::string Split(const std::string& name, int part) {
    size_t from = 0;
    for (int i = 0; i <= part; ++i) from = name.find('_', from) + 1;
    return name.substr(from, name.find('_', from) - from);
}

}  // namespace

TEST_F(DressingRoom, EveryCombinationStandsDressedAsItsSpawnPointSays) {
    Frames(2);
    EXPECT_EQ(log_.Count(LogLevel::Warning) + log_.Count(LogLevel::Error), 0) << log_.Dump();
    std::vector<BigGuy_Char_Instantiate*> spawners;
    FindObjectsOfType(spawners);
    ASSERT_EQ(spawners.size(), 12u) << "2 bodies x 3 shirts x 2 shorts";
    std::set<std::string> looks;
    for (BigGuy_Char_Instantiate* spawner : spawners) {
        const std::string& name = spawner->gameObject()->name();
        SCOPED_TRACE(name);
        const std::string body = Split(name, 0), shirt = Split(name, 1), shorts = Split(name, 2);
        GameObject* model = spawner->Spawned();
        ASSERT_NE(model, nullptr);
        // The model is a scene root, not a child of its spawner, so the positions compared next
        // are world positions.
        EXPECT_EQ(model->transform()->parent(), nullptr);
        EXPECT_LT((model->transform()->position() - spawner->transform()->position()).Length(),
                  1e-4f);
        auto* list = model->GetComponent<BigGuy_AssetsList>();
        auto* skin = list->BodyObject->GetComponent<SkinnedMeshRenderer>();
        EXPECT_EQ(skin->GetBlendShapeWeight(3), body == "V2" ? 100 : 0);
        // Each comparison becomes an index, 1 for "V2" and 0 for any other text. A shirt of "No"
        // also gives 0, but `s` is read only when there is a shirt.
        const size_t b = body == "V2", s = shirt == "V2", p = shorts == "V2";
        ASSERT_EQ(skin->sharedMaterials().size(), 2u);
        EXPECT_EQ(skin->sharedMaterials()[0], list->SkinMaterials[b]);
        // Shorts are the body mesh's second material, while the shirt is an object of its own;
        // both pick from ClothesMaterials.
        EXPECT_EQ(skin->sharedMaterials()[1], list->ClothesMaterials[p]);
        EXPECT_EQ(list->ShirtObject->activeSelf(), shirt != "No");
        if (shirt != "No") {
            EXPECT_EQ(list->ShirtObject->GetComponent<Renderer>()->sharedMaterial(),
                      list->ClothesMaterials[s]);
        }
        looks.insert(body + shirt + shorts);
    }
    // The set drops repeats, so 12 looks from 12 spawners means that no two names ask for the same
    // outfit.
    EXPECT_EQ(looks.size(), 12u) << "no combination twice";
}
