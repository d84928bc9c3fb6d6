#pragma once

#include <vector>

#include "balls/LevelPlayState.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/serialize/EnumNames.h"
#include "platform/serialize/ReflectFwd.h"

class GimmickManager;
class BallManager;
class RagdollDynamicCollider2D;

namespace engine {
class Collider2D;
}

namespace NewGame {

/// Marks the level's player object.
class Player : public engine::Component {};

/// The root of one playfield: drives its gimmick and ball managers and decides when the level
/// is completed (every restraint destroyed).
class Level : public engine::Component, public ILevelPlayState {
public:
    enum class State : int32_t { Playing = 0, Completed = 1, Failed = 2 };

    bool IsInfinite = false;
    /// Volleys a good player needs; the completion display rates the volleys used against it.
    int par = 3;

    State CurrentState() const { return currentState_; }
    bool IsBeingPlayed() const override { return currentState_ == State::Playing; }
    void SetCurrentState(State state) { currentState_ = state; }

    void Initialize() { fetchManagers(); }
    void ForceComplete() { currentState_ = State::Completed; }
    /// Fails the level unless it is endless or already completed.
    bool TryFailed();
    void ForceFailed() { currentState_ = State::Failed; }

    GimmickManager* gimmickManagerRef() const { return gimmickManager.get(); }
    BallManager* ballManagerRef() const { return ballManager.get(); }

    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    static void Reflect(engine::Reflector<Level>& r);

private:
    void fetchManagers();
    void CompletionTest();
    void ReleaseRagdollOutline();

    engine::Ref<Player> player;
    engine::Ref<GimmickManager> gimmickManager;
    engine::Ref<BallManager> ballManager;
    engine::Ref<RagdollDynamicCollider2D> ragdollDynamicCollider2D;
    State currentState_ = State::Playing;
    std::vector<engine::Collider2D*> outlineColliders_;  // reused every frame after completion
};

}  // namespace NewGame

ENGINE_ENUM_NAMES(NewGame::Level::State, {NewGame::Level::State::Playing, "Playing"},
                  {NewGame::Level::State::Completed, "Completed"},
                  {NewGame::Level::State::Failed, "Failed"});
