#include "game/CuffCounter.h"

#include <fmt/format.h>

#include "game/GameManager.h"
#include "game/Level.h"
#include "game/LevelTable.h"
#include "gimmicks/RagdollRestraint.h"
#include "platform/core/Log.h"
#include "platform/serialize/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(NewGame::CuffCounter, engine::Component)

namespace NewGame {

namespace {

// The level's number in the table, from one.
int TableNumberOf(const GameManager& manager, int levelIndex) {
    const LevelTable* table = manager.CurrentLevelTable();
    int entry = table ? table->GetActualLevelIndex(levelIndex) : -1;
    return (entry >= 0 ? entry : levelIndex) + 1;
}

}  // namespace

void CuffCounter::Reflect(engine::Reflector<CuffCounter>& r) {
    r.Field("gameManager", &CuffCounter::gameManager)
        .Field("levelText", &CuffCounter::levelText)
        .Field("cuffsText", &CuffCounter::cuffsText);
}

void CuffCounter::Start() {
    if (!gameManager)
        engine::Log::Warning("CuffCounter \"{}\": no gameManager; it shows nothing",
                             gameObject()->name());
    show();
}

void CuffCounter::LateUpdate() {
    const GameManager* manager = gameManager.get();
    Level* level = manager ? manager->CurrentLevel() : nullptr;
    if (level != level_.get()) {
        follow(level);
        // The saved index (or the replayed entry) is the level just made; it moves on only once
        // the level is done. The saved index keeps growing past the table's end, so it is mapped
        // back to its entry: after the last level the table starts again at "LEVEL 1".
        levelNumber_ = level ? TableNumberOf(*manager, manager->PlayingLevelIndex()) : 0;
    }
    left_ = 0;
    for (const auto& entry : cuffs_)
        if (const RagdollRestraint* cuff = entry.get()) left_ += !cuff->IsDestroyed();
    show();
}

void CuffCounter::follow(Level* level) {
    level_ = level;
    cuffs_.clear();
    if (!level) return;
    std::vector<RagdollRestraint*> found;
    level->gameObject()->GetComponentsInChildren(found);
    for (RagdollRestraint* cuff : found) cuffs_.emplace_back(cuff);
}

void CuffCounter::show() {
    int total = CuffsInLevel();
    if (engine::Text* label = levelText.get(); label && shownLevel_ != levelNumber_) {
        label->text = levelNumber_ > 0 ? fmt::format("LEVEL {}", levelNumber_) : std::string();
        shownLevel_ = levelNumber_;
    }
    if (engine::Text* label = cuffsText.get();
        label && (shownLeft_ != left_ || shownTotal_ != total)) {
        label->text = total > 0 ? fmt::format("{}/{}", left_, total) : std::string();
        shownLeft_ = left_;
        shownTotal_ = total;
    }
}

}  // namespace NewGame
