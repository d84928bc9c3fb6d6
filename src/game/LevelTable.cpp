/*
 * Maps an ever-growing level index onto a finite list and loads the level found there. Load
 * fetches the table itself. LoadTemplate wraps the index, loads the template at that entry's path
 * and takes the Level from its root, which Instantiate then copies under a parent. Failures come
 * back as null, with a warning when an asset cannot be used.
 */
#include "game/LevelTable.h"

#include "game/Level.h"
#include "platform/resources/Resources.h"
#include "platform/serialize/FieldsAsset.h"
#include "platform/serialize/Instantiate.h"
#include "platform/serialize/ObjectTemplate.h"

// Generates the base class's member code for LevelTable in this source file.
template class engine::DataAsset<NewGame::LevelTable>;

namespace NewGame {

void LevelTable::LevelMetaData::Reflect(engine::Reflector<LevelMetaData>& r) {
    r.Field("loadPath", &LevelMetaData::loadPath).Field("guid", &LevelMetaData::guid);
}

void LevelTable::Reflect(engine::Reflector<LevelTable>& r) {
    r.Field("levelMetaDataList", &LevelTable::levelMetaDataList);
}

namespace {
constexpr const char* kMissing = "が存在しません";
}

int LevelTable::GetActualLevelIndex(int levelIndex) const {
    // An empty table has no entry for any index.
    return Count() == 0 ? -1 : levelIndex % Count();
}

int LevelTable::GetLoopCount(int levelIndex) const {
    // With 5 entries, index 13 is entry 3 on loop 2.
    return Count() == 0 ? 0 : levelIndex / Count();
}

const Level* LevelTable::LoadTemplate(int levelIndex) const {
    int index = GetActualLevelIndex(levelIndex);
    // Covers an empty table and also a negative index, whose remainder keeps its sign: -1 with 5
    // entries stays -1. No warning is logged for either.
    if (index < 0) return nullptr;
    const std::string& path = levelMetaDataList[static_cast<size_t>(index)].loadPath;
    // A path that is missing, or that leaves the assets folder, is a level that does not exist.
    std::shared_ptr<engine::ObjectTemplate> tpl =
        engine::Resources::Exists(path) ? engine::Resources::Load<engine::ObjectTemplate>(path)
                                        : nullptr;
    // A template that loads but has no Level on its root is reported like a missing one.
    const Level* level = tpl ? tpl->root().GetComponent<Level>() : nullptr;
    if (!level) {
        engine::Log::Warning("{}{}", path, kMissing);
        return nullptr;
    }
    return level;
}

Level* LevelTable::Instantiate(int levelIndex, engine::Transform* parentTransform) const {
    const Level* tpl = LoadTemplate(levelIndex);
    return tpl ? engine::Instantiate(*tpl, parentTransform) : nullptr;
}

std::shared_ptr<LevelTable> LevelTable::Load(const std::string& tableName) {
    std::string path = "LevelTables/" + tableName;
    auto table =
        engine::Resources::Exists(path) ? engine::Resources::Load<LevelTable>(path) : nullptr;
    if (!table) engine::Log::Warning("{}{}", path, kMissing);
    return table;
}

}  // namespace NewGame
