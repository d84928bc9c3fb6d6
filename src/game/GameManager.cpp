#include "game/GameManager.h"

#include <limits>
#include <utility>

#include "analytics/CpiTestKit.h"
#include "camera/CameraManager.h"
#include "game/AllClearedScreen.h"
#include "game/DebrisBurst.h"
#include "game/EffectManager.h"
#include "game/GameSettings.h"
#include "game/Level.h"
#include "game/LevelSelect.h"
#include "game/LevelTable.h"
#include "game/Main.h"
#include "game/TutorialHand.h"
#include "game/UIManager.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics2d/Physics2DWorld.h"
#include "platform/physics3d/Physics3DWorld.h"
#include "platform/resources/Resources.h"
#include "platform/serialize/Instantiate.h"
#include "platform/serialize/TypeRegistry.h"
#include "platform/ui/Image.h"

ENGINE_REGISTER_COMPONENT(NewGame::GameManager, engine::Component)

namespace NewGame {

namespace {

const GameSettings& Settings() {
    static const GameSettings defaults;
    const GameSettings* s = Main::GameSettings();
    return s ? *s : defaults;
}

// While a screen waits for the player after a level is done, the finished level behind it holds
// still: its gates would otherwise go on doubling balls for as long as the player stays there.
// Game time stops for the scope and runs at its old pace after.
struct HeldStill {
    float timeScaleBefore = engine::Time::timeScale();
    HeldStill() { engine::Time::SetTimeScale(0); }
    ~HeldStill() { engine::Time::SetTimeScale(timeScaleBefore > 0 ? timeScaleBefore : 1.f); }
    HeldStill(const HeldStill&) = delete;
    HeldStill& operator=(const HeldStill&) = delete;
};

}  // namespace

void GameManager::Reflect(engine::Reflector<GameManager>& r) {
    r.Field("levelContainer", &GameManager::levelContainer)
        .Field("hand", &GameManager::hand)
        .Field("retryButton", &GameManager::retryButton)
        .Field("cameraManager", &GameManager::cameraManager)
        .Field("effectManager", &GameManager::effectManager)
        .Field("uiManager", &GameManager::uiManager)
        .Field("allClearedScreen", &GameManager::allClearedScreen)
        .Field("levelSelect", &GameManager::levelSelect)
        .Field("developLevelTable", &GameManager::developLevelTable);
}

void GameManager::Initialize() {
    playData_ = PlayData::Load(1);
    currentLevelTable = developLevelTable;
    if (!currentLevelTable)
        engine::Log::Warning("GameManager \"{}\": no level table is configured", name());
    if (Settings().RecordMode())
        if (engine::Image* button = retryButton.get()) button->SetColor({1, 1, 1, 0});
    if (UIManager* ui = uiManager.get()) ui->Initialize(this);
    if (CameraManager* cam = cameraManager.get()) cam->Initialize();
    if (EffectManager* fx = effectManager.get()) fx->Initialize();
}

engine::Routine GameManager::StartGame() {
    Initialize();
    if (EffectManager* fx = effectManager.get()) {
        fx->Reserve("HitMagicalStars_Rainbow", 10);
        fx->Reserve("ConfettiEffect", 10);
    }
    for (bool atStartUp = true;; atStartUp = false) {
        LoadLevel(atStartUp);
        for (;;) {
            Level* level = currentLevel.get();
            Level::State state = level ? level->CurrentState() : Level::State::Playing;
            if (state == Level::State::Playing && !retry && chosenEntry_ < 0) {
                if (std::exchange(rebuild_, false)) RebuildLevel();
                watchingLevel_ = true;
                co_await engine::NextFrame{};
                watchingLevel_ = false;
                continue;
            }
            if (state == Level::State::Failed) {
                if (UIManager* ui = uiManager.get()) {
                    ui->SetActiveLevelFailed(true);
                    ui->ShowLevelFailed();
                }
                co_await engine::WaitForSeconds{Settings().LevelFailedDuration()};
            } else if (state == Level::State::Completed) {
                // A replay is reported as a level end like any other, but it neither moves the
                // progress on nor counts as the table's first pass ending.
                bool replay = IsReplaying();
                advancePending_ = !replay;
                co_await StartRoutine(ShowLevelComplete());
                engine::Resources::UnloadUnusedAssets();
                int count = currentLevelTable ? currentLevelTable->Count() : 0;
                bool justLooped = !replay && playData_.levelIndex == count - 1;
                bool tableFinished =
                    !replay && count > 0 &&
                    currentLevelTable->GetActualLevelIndex(playData_.levelIndex) == count - 1;
                if (auto* kit = Main::CpiTestKit()) kit->OnLevelEnd(justLooped);
                if (!replay) AdvanceLevelIndex();
                advancePending_ = false;
                replayEntry_ = -1;  // after a replay, back to the furthest level
                if (tableFinished) co_await StartRoutine(ShowAllCleared());
            }
            break;  // a retry while playing goes straight to the reset
        }
        OnPointerDownAction = nullptr;
        OnPointerUpAction = nullptr;
        OnDragAction = nullptr;
        retry = false;
        if (chosenEntry_ >= 0) {
            replayEntry_ = chosenEntry_ == FurthestEntry() ? -1 : chosenEntry_;
            chosenEntry_ = -1;
        }
    }
}

engine::Routine GameManager::ShowLevelComplete() {
    if (Level* level = currentLevel.get())
        lastResult_ = RateCompletedLevel(*level, GuidOf(PlayingLevelIndex()));
    PreloadNextLevel();
    co_await engine::WaitForSeconds{Settings().LevelCompleteDelay()};
    if (UIManager* ui = uiManager.get()) {
        ui->SetActiveLevelComplete(true);
        ui->ShowLevelComplete();
    }
    co_await engine::WaitForSeconds{Settings().LevelCompleteDuration()};
    // The level select opened from the display holds it until the player is done there.
    if (levelSelect && levelSelect->IsShowing()) {
        const HeldStill held;
        while (levelSelect && levelSelect->IsShowing()) co_await engine::NextFrame{};
    }
}

engine::Routine GameManager::ShowAllCleared() {
    AllClearedScreen* screen = allClearedScreen.get();
    if (!screen) co_return;
    // Saved first: a game closed on this screen goes on with the table's first level.
    playData_.Save();
    if (UIManager* ui = uiManager.get()) ui->SetActiveLevelComplete(false);
    screen->Show();
    engine::Ref<AllClearedScreen> shown(screen);
    const HeldStill held;
    while (shown && shown->IsShowing()) co_await engine::NextFrame{};
}

void GameManager::PreloadNextLevel() {
    int count = currentLevelTable ? currentLevelTable->Count() : 0;
    if (count < 1) return;
    int next = IsReplaying() ? playData_.levelIndex : FurthestIndex();
    int entry = currentLevelTable->GetActualLevelIndex(next);
    if (entry < 0) return;
    nextLevel_.Start(currentLevelTable->levelMetaDataList[static_cast<size_t>(entry)].loadPath);
}

void GameManager::Update() {
    // A file a frame: no routine, so the others keep their slots and their order.
    if (!nextLevel_.done()) nextLevel_.Step();
}

Level* GameManager::InstantiateFromTable() {
    if (IsReplaying()) {
        if (const Level* tpl = currentLevelTable->LoadTemplate(replayEntry_))
            return engine::Instantiate(*tpl, levelContainer.get());
        engine::Log::Warning(
            "GameManager: level entry {} cannot be played again; going on with "
            "the furthest level",
            replayEntry_);
        replayEntry_ = -1;
    }
    // An entry whose level does not exist is passed over (its warning logged), so one broken
    // entry never stops the game; the index moves to the entry actually played.
    int count = currentLevelTable->Count();
    for (int tries = 0; tries < count; ++tries) {
        if (const Level* tpl = currentLevelTable->LoadTemplate(playData_.levelIndex))
            return engine::Instantiate(*tpl, levelContainer.get());
        engine::Log::Warning("GameManager: level index {} cannot be played; trying the next one",
                             playData_.levelIndex);
        AdvanceLevelIndex();
    }
    return nullptr;
}

void GameManager::AdvanceLevelIndex() {
    // The largest index is played again rather than wrapping to a negative one.
    if (playData_.levelIndex < std::numeric_limits<int32_t>::max()) playData_.levelIndex += 1;
}

int GameManager::FurthestIndex() const {
    bool next = advancePending_ && playData_.levelIndex < std::numeric_limits<int32_t>::max();
    return next ? playData_.levelIndex + 1 : playData_.levelIndex;
}

int GameManager::ReachedLevelCount() const {
    int count = currentLevelTable ? currentLevelTable->Count() : 0;
    int furthest = FurthestIndex();
    return furthest < 0 ? 0 : furthest >= count ? count : furthest + 1;
}

int GameManager::FurthestEntry() const {
    return currentLevelTable ? currentLevelTable->GetActualLevelIndex(FurthestIndex()) : -1;
}

std::string GameManager::GuidOf(int levelIndex) const {
    int entry = currentLevelTable ? currentLevelTable->GetActualLevelIndex(levelIndex) : -1;
    if (entry < 0) return {};
    return currentLevelTable->levelMetaDataList[static_cast<size_t>(entry)].guid;
}

void GameManager::PlayLevel(int entry) {
    if (entry < 0 || entry >= ReachedLevelCount()) {
        engine::Log::Warning("GameManager: level entry {} has not been reached; it is not played",
                             entry);
        return;
    }
    chosenEntry_ = entry;
}

Level* GameManager::InstantiateFromScene() {
    engine::Log::Info("シーンに配置されているレベルを使います");
    if (!scenePlacedLevel_) {
        Level* placed = FindLevelInContainer();
        if (!placed) return nullptr;
        // Kept aside unplayed, so that the level can be made again after a retry or a result.
        scenePlacedLevel_ = engine::CloneTree(*placed->gameObject());
        return placed;
    }
    engine::GameObject* copy = engine::Instantiate(*scenePlacedLevel_, levelContainer.get());
    return copy ? copy->GetComponent<Level>() : nullptr;
}

Level* GameManager::FindLevelInContainer() const {
    engine::Transform* container = levelContainer.get();
    if (!container) return nullptr;
    std::vector<Level*> found;
    container->gameObject()->GetComponentsInChildren(found);
    for (Level* level : found)
        if (!level->gameObject()->IsDestroying()) return level;  // not the one going away
    return nullptr;
}

void GameManager::RetireCurrentLevel() {
    // Out of play at once: a destroyed level lives to the end of the frame, and would be drawn and
    // stepped beside the new one in that frame.
    if (Level* old = currentLevel.get()) {
        old->gameObject()->SetActive(false);
        engine::Object::Destroy(old->gameObject());
    }
}

void GameManager::StartPhysicsAfresh() {
    // With the old level out of play the worlds are normally empty: every attempt then begins in
    // new ones, which an undo's replay of the attempt needs to step alike. Debris thrown out by
    // the level before would outlive it in the 3D world, so it ends here.
    DebrisBurst::EndAllFlyingPieces();
    bool fresh2D = engine::Physics2DWorld::Current()->StartAfreshIfEmpty();
    bool fresh3D = engine::Physics3DWorld::Current()->StartAfreshIfEmpty();
    if (!fresh2D || !fresh3D)
        engine::Log::Info("GameManager: the level is built beside bodies from before ({}{})",
                          fresh2D ? "" : "2D ", fresh3D ? "" : "3D");
}

Level* GameManager::InstantiateLevel() {
    Level* level = nullptr;
    if (currentLevelTable && currentLevelTable->Count() >= 1) level = InstantiateFromTable();
    if (!level) level = InstantiateFromScene();
    currentLevel = level;
    return level;
}

void GameManager::LoadLevel(bool atStartUp) {
    RetireCurrentLevel();
    StartPhysicsAfresh();
    attempt_.BeforeBuild();
    Level* level = InstantiateLevel();
    nextLevel_.Release();  // built: the cache lets go of them once nothing uses them
    playData_.Save();
    attempt_.AfterSave();
    if (!level) {
        engine::Log::Error("GameManager \"{}\": there is no level to play", name());
        return;
    }
    StartBuiltLevel(level);
    if (auto* kit = Main::CpiTestKit()) kit->OnLevelStart();
    attempt_.Began(atStartUp);
}

void GameManager::RebuildLevel() {
    RetireCurrentLevel();
    StartPhysicsAfresh();
    attempt_.RestoreBeforeBuild();
    Level* level = InstantiateLevel();
    attempt_.RestoreAfterSave();
    if (!level) return;
    StartBuiltLevel(level);
    attempt_.RestoreClock();
}

void GameManager::StartBuiltLevel(Level* level) {
    level->Initialize();
    if (CameraManager* cam = cameraManager.get()) cam->StartLevel(level);
    if (UIManager* ui = uiManager.get()) {
        ui->SetActiveLevelComplete(false);
        ui->SetActiveLevelFailed(false);
    }
}

void GameManager::ForceLevelComplete() {
    if (Level* level = currentLevel.get()) level->ForceComplete();
}

void GameManager::MoveHand(math::Vec3 screenPoint) {
    if (TutorialHand* h = hand.get()) h->transform()->SetPosition(screenPoint);
}

void GameManager::OnPointerDown(math::Vec3 screenPoint) {
    if (Settings().RecordMode()) {
        // Shown before it is moved: a UI object places itself from its layout when it wakes.
        if (TutorialHand* h = hand.get()) {
            h->ChangeTapSprite2();
            h->gameObject()->SetActive(true);
        }
        MoveHand(screenPoint);
    }
    if (OnPointerDownAction) OnPointerDownAction(screenPoint);
}

void GameManager::OnPointerUp(math::Vec3 screenPoint) {
    if (Settings().RecordMode())
        if (TutorialHand* h = hand.get()) h->ChangeTapSprite1();
    if (OnPointerUpAction) OnPointerUpAction(screenPoint);
}

void GameManager::OnDrag(math::Vec3 screenPoint) {
    if (Settings().RecordMode()) MoveHand(screenPoint);
    if (OnDragAction) OnDragAction(screenPoint);
}

}  // namespace NewGame
