/*
 * Follows a GuidanceLine by watching it: its shrinking checkpoint list drives the counter, and its
 * being disabled brings up the banner. Start copies the list, and LateUpdate compares the copy's
 * length with the line's, so the line needs to know nothing of this component.
 */
#include "prototype/GuideLineProgress.h"

#include "platform/core/Log.h"
#include "platform/runtime/MissingFields.h"
#include "platform/serialize/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(GuidanceLine::GuideLineProgress, engine::Component)

namespace GuidanceLine {

void GuideLineProgress::Reflect(engine::Reflector<GuideLineProgress>& r) {
    r.Field("guideLine", &GuideLineProgress::guideLine)
        .Field("counter", &GuideLineProgress::counter)
        .Field("banner", &GuideLineProgress::banner)
        .Field("bannerTitle", &GuideLineProgress::bannerTitle);
}

void GuideLineProgress::Start() {
    engine::MissingFields missing;
    missing.Note(static_cast<bool>(guideLine), "guideLine")
        .Note(static_cast<bool>(counter), "counter")
        .Note(static_cast<bool>(banner), "banner");
    if (!missing.empty())
        engine::Log::Warning(
            "GuideLineProgress \"{}\": no {}; that part of the progress is not shown",
            gameObject()->name(), missing.names());
    if (guideLine) ahead_ = guideLine->checkPoints;
    if (engine::GameObject* title = bannerTitle.get()) title->SetActive(false);
    if (NewGame::ResourceDisplay* display = counter.get()) {
        // Nothing passed yet shows in the shortage colour.
        display->Initialize(0);
        display->UpdateNumber(0);
    }
}

void GuideLineProgress::LateUpdate() {
    GuidanceLine* line = guideLine.get();
    if (!line) return;
    CountConsumed();
    // EndLine disables the line, so a disabled line is taken as finished. Counting has already
    // run, which puts the last checkpoints into the logged total; the flag lets the banner appear
    // once.
    if (bannerShown_ || line->enabled()) return;
    bannerShown_ = true;
    engine::Log::Info("the guide line reached its end: {} checkpoints passed", consumed_);
    if (Brisquel::HyperCasual::LevelComplete* shown = banner.get()) shown->Show();
    if (engine::GameObject* title = bannerTitle.get()) title->SetActive(true);
}

void GuideLineProgress::CountConsumed() {
    // The line consumes from the front of its list: what it no longer holds has been passed.
    size_t remaining = guideLine->checkPoints.size();
    // Only lengths are compared, so the count holds as long as the line's list does nothing but
    // shrink from the front.
    while (ahead_.size() > remaining) {
        engine::Transform* passed = ahead_.front().get();
        ahead_.erase(ahead_.begin());
        ++consumed_;
        NewGame::ResourceDisplay* display = counter.get();
        // A checkpoint destroyed meanwhile still counts but has no position for an icon to start
        // from. If two go at once, their animations get successive totals, such as 1 and 2.
        if (display && passed)
            StartRoutine(display->PlayIncreaseAnimation(consumed_, passed->position()));
    }
}

}  // namespace GuidanceLine
