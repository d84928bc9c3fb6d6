/*
 * Queues a one-line card for each kind of gimmick in a new level that the player has not met, and
 * shows them one at a time. Update compares the manager's current level with the one last seen and
 * hands a change to StartLevel, which fills the queue with places in kKinds. ShowNext then takes a
 * card from the queue when the last one's time is up, or drops them all once play stops. The list
 * of seen kinds is read in Start and written back as each card appears.
 */
#include "game/GimmickIntroCard.h"

#include <iterator>

#include "balls/BallManager.h"
#include "game/GameManager.h"
#include "game/Level.h"
#include "gimmicks/AcceleratorField.h"
#include "gimmicks/BlockWithFragments.h"
#include "gimmicks/CircleShield.h"
#include "gimmicks/FaceBumper.h"
#include "gimmicks/Flipper.h"
#include "gimmicks/MultipleGate.h"
#include "gimmicks/NormalBumper.h"
#include "gimmicks/Spinner.h"
#include "gimmicks/Trampoline.h"
#include "platform/core/Time.h"
#include "platform/serialize/TypeRegistry.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Text.h"

ENGINE_REGISTER_COMPONENT(NewGame::GimmickIntroCard, engine::Component)

namespace NewGame {

namespace {

// The key is what gets saved, so changing one makes its card appear again for players who have
// already seen it.
struct Kind {
    const char* key;  // stored in the seen list; never a comma
    const char* line;
    bool (*foundIn)(const engine::GameObject& level);
};

template <class T>
bool Has(const engine::GameObject& level) {
    return level.GetComponentInChildren<T>() != nullptr;
}

// In the order the cards come when a level brings several kinds at once.
const Kind kKinds[] = {
    {"NormalBumper", "Bumpers throw balls away", Has<NormalBumper>},
    {"AcceleratorField", "Arrows speed balls along", Has<AcceleratorField>},
    {"Trampoline", "Trampolines bounce balls up high", Has<Trampoline>},
    {"MultipleGate", "Gates double every ball", Has<MultipleGate>},
    {"CircleShield", "Shields turn: time your shot", Has<CircleShield>},
    {"Flipper", "Hold the screen to raise the flippers", Has<Flipper>},
    {"Spinner", "Spinners swat balls aside", Has<Spinner>},
    {"BlockWithFragments", "Blocks crack, then break", Has<BlockWithFragments>},
    {"FaceBumper", "Faces take hits, then burst", Has<FaceBumper>},
};

}  // namespace

void GimmickIntroCard::Reflect(engine::Reflector<GimmickIntroCard>& r) {
    r.Field("gameManager", &GimmickIntroCard::gameManager)
        .Field("card", &GimmickIntroCard::card)
        .Field("label", &GimmickIntroCard::label)
        .Field("showSeconds", &GimmickIntroCard::showSeconds);
}

void GimmickIntroCard::Start() {
    seen_ = engine::Settings::GetString(kSeenKey);
    if (engine::GameObject* c = card.get()) c->SetActive(false);
}

void GimmickIntroCard::Update() {
    GameManager* manager = gameManager.get();
    Level* level = manager ? manager->CurrentLevel() : nullptr;
    // A null level counts as a change too: StartLevel then queues nothing and ShowNext hides the
    // card.
    if (level != level_.get()) StartLevel(level);
    if (showing_.empty()) return;
    shownFor_ += engine::Time::deltaTime();
    // Leaving play does not wait for the time to run out: ShowNext sees the same state and hides
    // the card at once.
    if (shownFor_ >= showSeconds || !level || !level->IsBeingPlayed()) ShowNext();
}

void GimmickIntroCard::StartLevel(Level* level) {
    level_ = level;
    waiting_.clear();
    for (size_t i = 0; level && i < std::size(kKinds); ++i)
        if (!Seen(kKinds[i].key) && kKinds[i].foundIn(*level->gameObject())) waiting_.push_back(i);
    ShowNext();
}

void GimmickIntroCard::ShowNext() {
    shownFor_ = 0;
    const Level* level = level_.get();
    if (waiting_.empty() || !level || !level->IsBeingPlayed()) {
        // Kinds dropped here were never marked seen, so a later level that has them introduces
        // them.
        waiting_.clear();
        showing_.clear();
        if (engine::GameObject* c = card.get()) c->SetActive(false);
        return;
    }
    const Kind* kind = &kKinds[waiting_.front()];
    waiting_.pop_front();
    showing_ = kind->line;
    if (engine::Text* t = label.get()) t->text = showing_;
    if (engine::GameObject* c = card.get()) c->SetActive(true);
    // Marked as the card appears, not as it ends, so a card cut short does not come back.
    MarkSeen(kind->key);
}

bool GimmickIntroCard::Seen(const char* key) const {
    // The commas on both sides make the match whole: "Bumper" is not found in ",NormalBumper,".
    return seen_.find("," + std::string(key) + ",") != std::string::npos;
}

void GimmickIntroCard::MarkSeen(const char* key) {
    if (Seen(key)) return;
    // The leading comma lets the first key match like the rest; after that each key adds just its
    // closing comma.
    if (seen_.empty()) seen_ = ",";
    seen_ += key;
    seen_ += ",";
    engine::Settings::SetString(kSeenKey, seen_);
    engine::Settings::Save();
}

}  // namespace NewGame
