// Every file shipped under assets/ loads cleanly: scenes start and run a few frames, templates
// build and copy, data assets, materials, meshes, pictures, clips and sounds load, and none of it
// logs a warning or an error. Each asset is its own test case, so a failure names the file.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "analytics/AdKeySettings.h"
#include "game/GameSettings.h"
#include "game/Level.h"
#include "game/LevelTable.h"
#include "platform/audio/AudioClip.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics2d/PhysicsMaterial2D.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/resources/Resources.h"
#include "platform/serialize/Instantiate.h"
#include "platform/serialize/ObjectTemplate.h"
#include "platform/serialize/SceneLoader.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Settings.h"
#include "platform/ui/AnimationClip.h"
#include "platform/ui/Sprite.h"
#include "support/EngineFixture.h"
#include "support/TempFolder.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The kind decides which check LoadsWithoutWarnings runs on a file. A new kind needs an enumerator
// here, a rule in KindOf or KindOfJson and a case in the test's switch; until then its files come
// out as Unknown, which fails the test.
enum class Kind {
    Scene,
    Template,
    LevelTable,
    GameSettings,
    AdKeys,
    PhysicsSettings,
    PhysicsMaterial,
    Material,
    Mesh,
    Sprite,
    Clip,
    Sound,
    Unknown
};

// One matching key is enough, so a file that leaves out the other members is still recognised.
bool HasAny(const Json& j, std::initializer_list<const char*> keys) {
    return std::any_of(keys.begin(), keys.end(), [&](const char* k) { return j.contains(k); });
}

// What a JSON asset is, told by its top-level members.
Kind KindOfJson(const Json& j) {
    // The null Json that KindOf passes on for an unreadable file ends here too, as does a
    // top-level array.
    if (!j.is_object()) return Kind::Unknown;
    // The first match wins, so the order of these checks is part of the rule: a file with both
    // "objects" and "components" is a Scene, and one with both "texture" and "children" is a
    // Sprite, not a Template.
    if (j.contains("objects")) return Kind::Scene;
    if (j.contains("levelMetaDataList")) return Kind::LevelTable;
    if (HasAny(j, {"recordMode", "levelCompleteDelay", "levelCompleteDuration",
                   "levelFailedDuration"}))
        return Kind::GameSettings;
    if (j.contains("gravity2D") || j.contains("gravity3D")) return Kind::PhysicsSettings;
    // This looks one level down, at the members' values, since the outer names are not fixed:
    // {"x": {"AdjustAppToken": "..."}} counts as AdKeys whatever "x" is called.
    if (std::any_of(j.begin(), j.end(),
                    [](const Json& v) { return v.is_object() && v.contains("AdjustAppToken"); }))
        return Kind::AdKeys;
    if (j.contains("tracks")) return Kind::Clip;
    if (HasAny(j, {"primitive", "vertices"})) return Kind::Mesh;
    if (HasAny(j, {"shader", "blend", "colors", "floats", "doubleSided", "renderQueue"}))
        return Kind::Material;
    if (HasAny(j, {"shape", "texture", "rect"})) return Kind::Sprite;
    if (HasAny(j, {"components", "children", "template"})) return Kind::Template;
    if (HasAny(j, {"friction", "bounciness"})) return Kind::PhysicsMaterial;
    return Kind::Unknown;
}

Kind KindOf(const fs::path& file) {
    // The comparisons below are case-sensitive and include the dot, so "a.PNG" would be Unknown.
    std::string ext = file.extension().string();
    if (ext == ".png")
        return Kind::Sprite;  // a picture, or a material's texture: the same decoding
    if (ext == ".wav") return Kind::Sound;
    if (ext == ".gltf" || ext == ".glb") return Kind::Mesh;
    if (ext != ".json") return Kind::Unknown;
    auto text = ReadTextFile(file);
    // With exceptions turned off, malformed JSON gives a discarded value instead of throwing, so a
    // broken file fails its own test case as Unknown.
    Json j = text ? Json::parse(*text, nullptr, false) : Json();
    return j.is_discarded() ? Kind::Unknown : KindOfJson(j);
}

// Every shipped file but the drawing sources the pictures are rendered from.
std::vector<std::string> ShippedAssets() {
    std::vector<std::string> paths;
    // The walk happens while the tests are being registered, before any of them runs, so
    // GAME_SOURCE_ASSETS must already exist by then.
    for (const auto& entry : fs::recursive_directory_iterator(GAME_SOURCE_ASSETS)) {
        if (!entry.is_regular_file() || entry.path().extension() == ".svg") continue;
        // Relative paths with forward slashes give the same test names on every platform, and suit
        // Resources, whose root is the same folder.
        paths.push_back(fs::relative(entry.path(), GAME_SOURCE_ASSETS).generic_string());
    }
    // Directory iteration has no specified order; sorting keeps the order of the test cases
    // stable.
    std::sort(paths.begin(), paths.end());
    return paths;
}

class ShippedAsset : public testing_support::EngineTest,
                     public testing::WithParamInterface<std::string> {
protected:
    ShippedAsset() {
        Resources::SetRoot(GAME_SOURCE_ASSETS);
        DataFolder::SetOverride(data_.path());
    }
    // The engine goes before the data folder it may still write into.
    ~ShippedAsset() override { engine_.reset(); }

    template <class A>
    void ExpectLoads(const std::string& path) {
        EXPECT_NE(Resources::Load<A>(path), nullptr);
    }
    void ExpectTemplateBuildsAndCopies(const std::string& path) {
        auto tpl = Resources::Load<ObjectTemplate>(path);
        // A failed ASSERT leaves this helper but not the test body that called it, so the log
        // check at the end still runs.
        ASSERT_NE(tpl, nullptr);
        GameObject* copy = Instantiate(*tpl);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->name(), tpl->root().name());
    }
    void ExpectEveryEntryLoads(const std::string& path) {
        auto table = Resources::Load<NewGame::LevelTable>(path);
        ASSERT_NE(table, nullptr);
        // An empty table would skip the loop and pass without having checked a level.
        EXPECT_GE(table->Count(), 1);
        for (int i = 0; i < table->Count(); ++i) {
            const NewGame::Level* tpl = table->LoadTemplate(i);
            ASSERT_NE(tpl, nullptr) << "entry " << i;
            // Without its gimmick manager a level can never be completed.
            NewGame::Level* level = Instantiate(*tpl);
            // No frame runs in this helper, so Initialize is called directly, before the manager
            // reference is read.
            level->Initialize();
            EXPECT_NE(level->gimmickManagerRef(), nullptr)
                << "entry " << i << " (" << table->levelMetaDataList[i].loadPath
                << ") has no GimmickManager";
        }
    }

    testing_support::TempFolder data_;
};

// GoogleTest accepts only letters, digits and underscores here, so "levels/table.json" becomes
// "levels_table_json". Names must also be unique: "a/b.json" and "a_b.json" could not both be
// shipped.
std::string TestName(const testing::TestParamInfo<std::string>& info) {
    std::string name = info.param;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

}  // namespace

TEST_P(ShippedAsset, LoadsWithoutWarnings) {
    const std::string& path = GetParam();
    // KindOf opens the file itself and needs the full path, while the loaders below take the path
    // relative to the resource root.
    switch (KindOf(fs::path(GAME_SOURCE_ASSETS) / path)) {
        case Kind::Scene:
            ASSERT_TRUE(SceneLoader::LoadSceneNow(path));
            Frames(3);
            break;
        case Kind::Template:
            ExpectTemplateBuildsAndCopies(path);
            break;
        case Kind::LevelTable:
            ExpectEveryEntryLoads(path);
            break;
        case Kind::GameSettings:
            ExpectLoads<NewGame::GameSettings>(path);
            break;
        case Kind::AdKeys:
            ExpectLoads<Brisquel::AdKeySettings>(path);
            break;
        case Kind::PhysicsSettings:
            ExpectLoads<PhysicsSettings>(path);
            break;
        case Kind::PhysicsMaterial:
            ExpectLoads<PhysicsMaterial2D>(path);
            break;
        case Kind::Material:
            ExpectLoads<Material>(path);
            break;
        case Kind::Mesh:
            ExpectLoads<Mesh>(path);
            break;
        case Kind::Sprite:
            ExpectLoads<Sprite>(path);
            break;
        case Kind::Clip:
            ExpectLoads<AnimationClip>(path);
            break;
        case Kind::Sound:
            ExpectLoads<AudioClip>(path);
            break;
        case Kind::Unknown:
            FAIL() << path << " is no kind of asset this test knows; teach KindOfJson about it";
    }
    // Loading can succeed and still log a complaint, so the log is counted last, after the
    // loading, building and frames above have had their chance to write to it.
    EXPECT_EQ(log_.Count(LogLevel::Warning) + log_.Count(LogLevel::Error) +
                  log_.Count(LogLevel::Exception),
              0)
        << log_.Dump();
}

INSTANTIATE_TEST_SUITE_P(Assets, ShippedAsset, testing::ValuesIn(ShippedAssets()), TestName);
