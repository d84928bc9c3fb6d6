#include "game/Level.h"

#include "balls/BallManager.h"
#include "gimmicks/GimmickManager.h"
#include "platform/serialize/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(NewGame::Player, engine::Component)
ENGINE_REGISTER_COMPONENT(NewGame::Level, engine::Component)

namespace NewGame {

void Level::Reflect(engine::Reflector<Level>& r) {
    r.Field("player", &Level::player)
        .Field("gimmickManager", &Level::gimmickManager)
        .Field("ballManager", &Level::ballManager)
        .Field("IsInfinite", &Level::IsInfinite);
}

void Level::fetchManagers() {
    if (!player) player = GetComponentInChildren<Player>();
    if (!gimmickManager) gimmickManager = GetComponentInChildren<GimmickManager>();
    if (!ballManager) ballManager = GetComponentInChildren<BallManager>();
}

bool Level::TryFailed() {
    if (IsInfinite || currentState_ == State::Completed) return false;
    currentState_ = State::Failed;
    return true;
}

void Level::Start() {
    fetchManagers();
    if (GimmickManager* g = gimmickManager.get()) g->ManualStart();
    if (BallManager* b = ballManager.get()) b->ManualStart();
}

void Level::Update() {
    if (GimmickManager* g = gimmickManager.get()) g->ManualUpdate();
    if (BallManager* b = ballManager.get()) b->ManualUpdate();
    CompletionTest();
}

void Level::FixedUpdate() {
    if (GimmickManager* g = gimmickManager.get()) g->ManualFixedUpdate();
    if (BallManager* b = ballManager.get()) b->ManualFixedUpdate();
}

void Level::CompletionTest() {
    GimmickManager* g = gimmickManager.get();
    // Without a gimmick manager there is no restraint left to hold the character.
    if (g && !g->IsAllRagdollRestraintDestroyed()) return;
    currentState_ = State::Completed;
}

}  // namespace NewGame
