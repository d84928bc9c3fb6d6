/*
 * Runs a playfield by passing each engine callback on to its gimmick manager and then its ball
 * manager, and keeps the playing, completed or failed state. Start finds the managers before
 * anything is forwarded to them. Each Update ends with the completion test, which therefore sees
 * the restraints as this frame's manager updates left them.
 */
#include "game/Level.h"

#include "balls/BallManager.h"
#include "gimmicks/GimmickManager.h"
#include "humans/RagdollDynamicCollider2D.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/serialize/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(NewGame::Player, engine::Component)
ENGINE_REGISTER_COMPONENT(NewGame::Level, engine::Component)

namespace NewGame {

void Level::Reflect(engine::Reflector<Level>& r) {
    r.Field("player", &Level::player)
        .Field("gimmickManager", &Level::gimmickManager)
        .Field("ballManager", &Level::ballManager)
        .Field("IsInfinite", &Level::IsInfinite)
        .Field("par", &Level::par)
        .Field("ragdollDynamicCollider2D", &Level::ragdollDynamicCollider2D);
}

void Level::fetchManagers() {
    // Fills just the references still unset, so those set in the asset win and running it from
    // both Initialize and Start does no harm.
    if (!player) player = GetComponentInChildren<Player>();
    if (!gimmickManager) gimmickManager = GetComponentInChildren<GimmickManager>();
    if (!ballManager) ballManager = GetComponentInChildren<BallManager>();
    if (!ragdollDynamicCollider2D)
        ragdollDynamicCollider2D = GetComponentInChildren<RagdollDynamicCollider2D>();
}

bool Level::TryFailed() {
    // Completion outranks failure, so a late call cannot take a win away. A level that has already
    // failed returns true again.
    if (IsInfinite || currentState_ == State::Completed) return false;
    currentState_ = State::Failed;
    return true;
}

void Level::Start() {
    fetchManagers();
    if (!gimmickManager)
        engine::Log::Error(
            "Level \"{}\" has no GimmickManager: a content error; the level cannot be completed",
            name());
    // A missing manager is skipped here and in the updates, so the balls still run in a level
    // without gimmicks.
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
    // A level without its gimmick manager is broken content, never a win.
    if (!g || !g->IsAllRagdollRestraintDestroyed()) return;
    // The test does not look at the current state: it runs again every frame after the win, and a
    // failed level whose last restraint breaks later becomes completed.
    currentState_ = State::Completed;
    ReleaseRagdollOutline();
}

// Called every frame once all restraints are gone, so it must stay harmless to repeat. The
// colliders are gathered afresh each time, so one enabled again in between is switched off at the
// next Update.
void Level::ReleaseRagdollOutline() {
    RagdollDynamicCollider2D* outline = ragdollDynamicCollider2D.get();
    if (!outline) return;
    engine::GameObject* o = outline->gameObject();
    // Kinematic and without colliders: balls pass through the character from now on.
    if (auto* body = o->GetComponent<engine::Rigidbody2D>()) body->SetIsKinematic(true);
    outlineColliders_.clear();
    o->GetComponents(outlineColliders_);
    for (engine::Collider2D* c : outlineColliders_) c->SetEnabled(false);
}

}  // namespace NewGame
