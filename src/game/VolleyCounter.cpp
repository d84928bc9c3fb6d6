/*
 * Shows a level's balls as a row of pips, coloured by whether they are in the cannon's magazine,
 * and gives a timed notice when a volley leaves with fewer than all of them. Update polls each
 * frame: it follows level changes, recounts, detects the start of a volley and calls Show only
 * when something visible has changed. The counts of the previous frame matter, so they are saved
 * before Count overwrites them.
 */
#include "game/VolleyCounter.h"

#include <algorithm>

#include "balls/BallBase.h"
#include "balls/BallManager.h"
#include "balls/PipeCannon.h"
#include "game/GameManager.h"
#include "game/Level.h"
#include "platform/core/Time.h"
#include "platform/serialize/TypeRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

ENGINE_REGISTER_COMPONENT(NewGame::VolleyCounter, engine::Component)

namespace NewGame {

void VolleyCounter::Reflect(engine::Reflector<VolleyCounter>& r) {
    r.Field("gameManager", &VolleyCounter::gameManager)
        .Field("background", &VolleyCounter::background)
        .Field("pips", &VolleyCounter::pips)
        .Field("title", &VolleyCounter::title)
        .Field("partialTitle", &VolleyCounter::partialTitle)
        .Field("pipSpacing", &VolleyCounter::pipSpacing)
        .Field("fullColor", &VolleyCounter::fullColor)
        .Field("partialColor", &VolleyCounter::partialColor)
        .Field("loadedPip", &VolleyCounter::loadedPip)
        .Field("outPip", &VolleyCounter::outPip)
        .Field("partialNoticeSeconds", &VolleyCounter::partialNoticeSeconds);
}

void VolleyCounter::Update() {
    GameManager* manager = gameManager.get();
    Level* level = manager ? manager->CurrentLevel() : nullptr;
    if (level != level_.get()) StartLevel(level);
    int loadedBefore = loaded_, totalBefore = total_;
    Count();
    const PipeCannon* cannon = cannon_.get();
    bool shooting = cannon && cannon->IsShooting();
    // The volley takes what the cannon held a frame ago: its first ball leaves at once.
    if (shooting && !wasShooting_ && loadedBefore < total_) {
        // With five balls in the level and three loaded a frame ago, this records 3 and starts the
        // notice; with all five loaded nothing happens.
        fired_ = loadedBefore;
        noticeLeft_ = partialNoticeSeconds;
    }
    wasShooting_ = shooting;
    if (noticeLeft_ > 0) noticeLeft_ -= engine::Time::deltaTime();
    // Comparing with the notice last shown catches both its start and its end, even when the
    // counts stay the same.
    if (loaded_ != loadedBefore || total_ != totalBefore || shownNotice_ != (noticeLeft_ > 0))
        Show();
}

void VolleyCounter::StartLevel(Level* level) {
    level_ = level;
    cannon_ = level ? level->GetComponentInChildren<PipeCannon>() : nullptr;
    noticeLeft_ = 0;
    wasShooting_ = false;
    // A real count is never negative, so the first Count after a level change always differs and
    // forces a redraw.
    loaded_ = total_ = -1;
}

void VolleyCounter::Count() {
    const PipeCannon* cannon = cannon_.get();
    const Level* level = level_.get();
    BallManager* balls = level ? level->ballManagerRef() : nullptr;
    // References that no longer hold a ball are skipped, so the total is of balls still present.
    int total = 0;
    if (balls)
        for (const engine::Ref<BallBase>& ball : balls->AllBalls()) total += ball ? 1 : 0;
    total_ = total;
    loaded_ = cannon ? static_cast<int>(cannon->MagazineQueue().size()) : 0;
}

void VolleyCounter::Show() {
    shownNotice_ = noticeLeft_ > 0;
    if (engine::GameObject* t = title.get()) t->SetActive(!shownNotice_);
    if (engine::GameObject* t = partialTitle.get()) t->SetActive(shownNotice_);
    // Balls beyond the number of pips are not drawn: eight balls with six pips show six.
    int shown = std::min(std::max(total_, 0), static_cast<int>(pips.size()));
    // Centred on the counter's right part, the title on its left.
    float first = -pipSpacing * static_cast<float>(shown - 1) / 2;
    // Three shown pips at a spacing of 40 start at -40 and stand at -40, 0 and 40. The rest are
    // hidden.
    for (int i = 0; i < static_cast<int>(pips.size()); ++i) {
        engine::Image* pip = pips[static_cast<size_t>(i)].get();
        if (!pip) continue;
        pip->gameObject()->SetActive(i < shown);
        if (i >= shown) continue;
        if (auto* rect = pip->GetComponent<engine::RectTransform>())
            rect->SetAnchoredPosition({first + pipSpacing * static_cast<float>(i), 0});
        // Loaded pips fill from the left; a pip stands for a count, not for a particular ball.
        pip->SetColor(i < loaded_ ? loadedPip : outPip);
    }
    // The partial colour lasts as long as the notice, even if the magazine is full again before it
    // ends.
    bool partial = shownNotice_ || loaded_ < total_;
    if (engine::Image* b = background.get()) b->SetColor(partial ? partialColor : fullColor);
}

}  // namespace NewGame
