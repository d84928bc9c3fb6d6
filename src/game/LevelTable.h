#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Transform.h"
#include "platform/serialize/DataAsset.h"
#include "platform/serialize/ReflectFwd.h"

namespace NewGame {

class Level;

/// The ordered list of level templates the game plays through; the ever-growing saved index
/// maps back into it, so the levels repeat from the first once the list is exhausted.
class LevelTable : public engine::DataAsset<LevelTable> {
public:
    struct LevelMetaData {
        std::string loadPath;
        std::string guid;
        static void Reflect(engine::Reflector<LevelMetaData>& r);
    };

    std::vector<LevelMetaData> levelMetaDataList;

    int Count() const { return static_cast<int>(levelMetaDataList.size()); }
    /// levelIndex remainder Count, truncating (keeps the sign of levelIndex); -1 for an empty
    /// table.
    int GetActualLevelIndex(int levelIndex) const;
    /// levelIndex / Count, truncated towards zero; 0 for an empty table.
    int GetLoopCount(int levelIndex) const;
    /// The level template of the entry for `levelIndex`, or null with the warning
    /// "<path>が存在しません".
    const Level* LoadTemplate(int levelIndex) const;
    /// A copy of that template under `parentTransform`, keeping its local placement.
    Level* Instantiate(int levelIndex, engine::Transform* parentTransform) const;
    /// The table at "LevelTables/<tableName>", or null with a warning.
    static std::shared_ptr<LevelTable> Load(const std::string& tableName);

    static void Reflect(engine::Reflector<LevelTable>& r);
};

}  // namespace NewGame
