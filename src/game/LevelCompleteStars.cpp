/*
 * Writes the game manager's last level result into the completion display. OnEnable calls
 * ShowResult, which reads LastResult afresh, so the result has to be stored before the display is
 * enabled. Start only warns about a missing manager and wires the levels button.
 */
#include "game/LevelCompleteStars.h"

#include <fmt/format.h>

#include "game/GameManager.h"
#include "game/LevelSelect.h"
#include "game/MenuButton.h"
#include "platform/core/Log.h"
#include "platform/serialize/TypeRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

ENGINE_REGISTER_COMPONENT(NewGame::LevelCompleteStars, engine::Component)

namespace NewGame {

void LevelCompleteStars::Reflect(engine::Reflector<LevelCompleteStars>& r) {
    r.Field("gameManager", &LevelCompleteStars::gameManager)
        .Field("stars", &LevelCompleteStars::stars)
        .Field("subtitle", &LevelCompleteStars::subtitle)
        .Field("score", &LevelCompleteStars::score)
        .Field("levelsButton", &LevelCompleteStars::levelsButton)
        .Field("levelSelect", &LevelCompleteStars::levelSelect)
        .Field("earnedStar", &LevelCompleteStars::earnedStar)
        .Field("missingStar", &LevelCompleteStars::missingStar);
}

const char* LevelCompleteStars::PraiseFor(int stars) {
    if (stars >= 3) return "PERFECT!";
    return stars == 2 ? "GREAT SHOT!" : "CLEARED!";
}

void LevelCompleteStars::Start() {
    if (!gameManager)
        engine::Log::Warning("LevelCompleteStars \"{}\": no gameManager; it shows three stars",
                             name());
    // The click handler captures this copy and not the component, so it needs nothing from `this`
    // when it runs.
    engine::Ref<LevelSelect> select = levelSelect;
    if (MenuButton* button = levelsButton.get()) {
        // With no level select to open, the button is hidden.
        button->gameObject()->SetActive(static_cast<bool>(select));
        button->onClick = [select] {
            if (LevelSelect* s = select.get()) s->Show();
        };
    }
}

void LevelCompleteStars::OnEnable() {
    ShowResult();
}

void LevelCompleteStars::ShowResult() {
    const GameManager* manager = gameManager.get();
    const std::optional<LevelResult>* result = manager ? &manager->LastResult() : nullptr;
    // No manager and a manager without a result are treated alike: the whole row is lit and the
    // score line is left blank.
    bool known = result && result->has_value();
    int earned = known ? (*result)->stars : static_cast<int>(stars.size());
    for (size_t i = 0; i < stars.size(); ++i)
        if (engine::Image* star = stars[i].get())
            star->SetColor(static_cast<int>(i) < earned ? earnedStar : missingStar);
    // A new best takes the place of the praise, even for a three-star result.
    if (engine::Text* t = subtitle.get())
        t->text = known && (*result)->newBest ? "NEW BEST!" : PraiseFor(earned);
    if (engine::Text* t = score.get()) {
        int volleys = known ? (*result)->volleys : 0;
        // One volley at par 3 gives "1 VOLLEY  ·  PAR 3".
        t->text = known ? fmt::format("{} {}  ·  PAR {}", volleys,
                                      volleys == 1 ? "VOLLEY" : "VOLLEYS", (*result)->par)
                        : std::string();
    }
}

}  // namespace NewGame
