#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "game/LevelAttempt.h"
#include "game/LevelResult.h"
#include "game/PlayData.h"
#include "input/UserInput.h"
#include "math/Vec3.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/serialize/ReflectFwd.h"
#include "platform/serialize/TemplatePreloader.h"

namespace engine {
class GameObject;
class Image;
class Transform;
}  // namespace engine

namespace NewGame {

class AllClearedScreen;
class CameraManager;
class EffectManager;
class Level;
class LevelSelect;
class LevelTable;
class TutorialHand;
class UIManager;

/// Owns the level loop: loads the level at the saved index, waits for it to be completed or
/// failed, shows the result, saves the progress and moves on, for as long as the game runs.
/// Also the receiver of the full-screen pointer relay.
class GameManager : public engine::Component, public UserInput::IReceiver {
public:
    using PointAction = std::function<void(math::Vec3)>;

    /// The level-loop routine; Main runs it on itself.
    engine::Routine StartGame();
    void OnRetryButton() { retry = true; }
    void ForceLevelComplete();
    void MoveHand(math::Vec3 screenPoint);

    void Update() override;
    void OnPointerDown(math::Vec3 screenPoint) override;
    void OnPointerUp(math::Vec3 screenPoint) override;
    void OnDrag(math::Vec3 screenPoint) override;

    const PlayData& GetPlayData() const { return playData_; }
    CameraManager* GetCameraManager() const { return cameraManager.get(); }
    EffectManager* GetEffectManager() const { return effectManager.get(); }
    UIManager* GetUIManager() const { return uiManager.get(); }
    const LevelTable* CurrentLevelTable() const { return currentLevelTable.get(); }
    Level* CurrentLevel() const { return currentLevel.get(); }
    AllClearedScreen* GetAllClearedScreen() const { return allClearedScreen.get(); }

    /// Plays table entry `entry` next: at once while a level is played, else once the result
    /// now shown is done with. An entry other than the furthest one reached is played again as
    /// a replay: the saved progress stays where it is, and once the replay is completed the
    /// game goes back to the furthest level.
    void PlayLevel(int entry);
    bool IsReplaying() const { return replayEntry_ >= 0; }
    /// The saved index of the level in play, or the table entry being replayed.
    int PlayingLevelIndex() const { return IsReplaying() ? replayEntry_ : playData_.levelIndex; }
    /// The table entries the player has reached, from the first: the level in play (or just
    /// completed for the first time, and the one it unlocks) included.
    int ReachedLevelCount() const;
    /// The table entry of the furthest level reached; -1 without a table.
    int FurthestEntry() const;
    /// The guid of the table entry a saved index maps to; empty when there is none.
    std::string GuidOf(int levelIndex) const;
    /// What the level last completed earned, shown by the completion display.
    const std::optional<LevelResult>& LastResult() const { return lastResult_; }
    /// The attempt at the current level: since it was loaded, retried or reloaded after a failure.
    LevelAttempt& Attempt() { return attempt_; }
    const LevelAttempt& Attempt() const { return attempt_; }
    /// Builds the current level again, as it was when its attempt began: the progress is not
    /// saved again and no level start is reported. The first step of undoing a shot.
    void RebuildLevel();
    /// The same in the level loop's next pass, where a level is built after the start-up.
    void RequestRebuild() { rebuild_ = true; }
    /// The level loop is waiting on a level in play, where a rebuild request is taken up.
    bool WatchingLevel() const { return watchingLevel_; }

    PointAction OnPointerDownAction;
    PointAction OnPointerUpAction;
    PointAction OnDragAction;

    static void Reflect(engine::Reflector<GameManager>& r);

private:
    void Initialize();
    engine::Routine ShowLevelComplete();
    /// After the table's last level: the all-cleared screen, until the player closes it.
    engine::Routine ShowAllCleared();
    /// Starts loading the next level's templates, a file a frame (in Update) while the result
    /// shows, so that the frame that builds the level only copies them.
    void PreloadNextLevel();
    /// `atStartUp`: the first load, which runs inside the start-up as the frame begins.
    void LoadLevel(bool atStartUp);
    /// Takes the current level out of play at once; destroyed at the end of the frame.
    void RetireCurrentLevel();
    /// New physics worlds when the old ones hold nothing any more.
    void StartPhysicsAfresh();
    Level* InstantiateLevel();
    void StartBuiltLevel(Level* level);
    Level* InstantiateFromTable();
    /// The next level's index, held at the largest one.
    void AdvanceLevelIndex();
    /// The saved index counting the level just completed, before the loop moves it on.
    int FurthestIndex() const;
    Level* InstantiateFromScene();
    Level* FindLevelInContainer() const;

    engine::Ref<engine::Transform> levelContainer;
    engine::Ref<TutorialHand> hand;
    engine::Ref<engine::Image> retryButton;
    engine::Ref<CameraManager> cameraManager;
    engine::Ref<EffectManager> effectManager;
    engine::Ref<UIManager> uiManager;
    engine::Ref<AllClearedScreen> allClearedScreen;
    engine::Ref<LevelSelect> levelSelect;  // the completion display waits while it is open
    std::shared_ptr<LevelTable> currentLevelTable;
    std::shared_ptr<LevelTable> developLevelTable;
    engine::Ref<Level> currentLevel;
    bool retry = false;
    bool rebuild_ = false;
    bool watchingLevel_ = false;
    LevelAttempt attempt_;
    PlayData playData_;
    int replayEntry_ = -1;         // the table entry played again, or -1
    int chosenEntry_ = -1;         // the entry to play at the next load, or -1
    bool advancePending_ = false;  // a first completion not yet counted in playData_
    std::optional<LevelResult> lastResult_;
    engine::TemplatePreloader nextLevel_;
    std::unique_ptr<engine::GameObject> scenePlacedLevel_;  // the scene's own level, kept unplayed
};

}  // namespace NewGame
