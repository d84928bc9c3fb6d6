#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstddef>

#include "game/LevelTable.h"
#include "gimmicks/GimmickManager.h"
#include "platform/core/GameObject.h"
#include "platform/resources/Resources.h"
#include "platform/serialize/Instantiate.h"
#include "platform/serialize/ObjectTemplate.h"

namespace content_test {

/// Adds under `gimmicks` a restraint far outside the playfield with a body of its own to hold,
/// wired up in full so that it starts without a warning: no ball reaches it, so its level stays
/// in play until the test ends it.
inline void AddRestraintOutOfReach(engine::GameObject& gimmicks) {
    auto holder =
        engine::ObjectTemplate::FromJson(engine::Json::parse(R"({"name": "Held", "children": [
        {"template": "templates/RagdollRestraint.json", "name": "Cuff", "position": [40, 40, 0],
         "components": [{"type": "RagdollRestraint", "targetFixedJoint": "Part"}]},
        {"name": "Part", "position": [40, 40, 1],
         "components": [{"type": "Rigidbody"}, {"type": "FixedJoint"}]}]})"),
                                         "levels/held.json");
    gimmicks.AttachChild(engine::CloneTree(holder->root()));
}

/// Keeps entry `index` of the shipped level table in play whatever its shots break, by adding a
/// restraint out of reach to its loaded template before the game builds the level.
inline void HoldTableLevelInPlay(size_t index) {
    auto table = engine::Resources::Load<NewGame::LevelTable>("levels/table.json");
    ASSERT_NE(table, nullptr);
    ASSERT_LT(index, table->levelMetaDataList.size());
    const std::string& path = table->levelMetaDataList[index].loadPath;
    auto level = engine::Resources::Load<engine::ObjectTemplate>(path);
    ASSERT_NE(level, nullptr) << path;
    auto* gimmicks = level->mutableRoot().GetComponentInChildren<GimmickManager>();
    ASSERT_NE(gimmicks, nullptr) << path;
    AddRestraintOutOfReach(*gimmicks->gameObject());
}

}  // namespace content_test
