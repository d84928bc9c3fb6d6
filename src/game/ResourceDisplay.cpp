/*
 * Shows a resource amount as text and animates an increase with icons that fly from a world
 * position to the counter. number is what the label shows and targetNumber is where it is heading;
 * PlayIncreaseAnimation sets the target, starts the count-up as a routine of this component and
 * launches the icons from its own routine, which the caller runs. The count-up first waits one
 * flight time, so the number starts to rise about when the first icon lands. Initialize has to run
 * before the number is shown, since it records the label's normal colour and scale.
 */
#include "game/ResourceDisplay.h"

#include <algorithm>
#include <string>

#include "math/Easing.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/runtime/MissingFields.h"
#include "platform/serialize/Instantiate.h"
#include "platform/serialize/TypeRegistry.h"
#include "platform/tween/TransformTweens.h"
#include "platform/ui/UiTweens.h"

ENGINE_REGISTER_COMPONENT(NewGame::ResourceDisplay, engine::Component)

namespace NewGame {

namespace {
// Count-up steps come this often; one wait object serves them all.
constexpr float kCountUpStep = 0.06f;
// The largest float below 2^31: a count-up value converts to an int without overflow.
constexpr float kBelowIntLimit = 2147483520.f;
}  // namespace

void ResourceDisplay::Reflect(engine::Reflector<ResourceDisplay>& r) {
    r.Field("text", &ResourceDisplay::text)
        .Field("shortageColor", &ResourceDisplay::shortageColor)
        .Field("iconTransform", &ResourceDisplay::iconTransform)
        .Field("iconTemplate", &ResourceDisplay::iconTemplate)
        .Field("number", &ResourceDisplay::number)
        .Field("targetNumber", &ResourceDisplay::targetNumber)
        .Field("shortageThreshold", &ResourceDisplay::shortageThreshold);
}

void ResourceDisplay::Start() {
    engine::MissingFields missing;
    missing.Note(static_cast<bool>(text), "text")
        .Note(static_cast<bool>(iconTransform), "iconTransform")
        .Note(iconTemplate != nullptr, "iconTemplate");
    if (!missing.empty())
        engine::Log::Warning(
            "ResourceDisplay \"{}\": no {}; it shows and flies nothing without them",
            gameObject()->name(), missing.names());
}

// Takes the label's present look as the normal one, so it must not be called while the label is in
// shortageColor or in the middle of a punch.
void ResourceDisplay::Initialize(int threshold) {
    shortageThreshold = threshold;
    if (engine::Text* label = text.get()) {
        normalColor = label->GetColor();
        normalScale = label->transform()->localScale();
    }
}

void ResourceDisplay::UpdateNumber(int value) {
    // Both are set so that a later PlayIncreaseAnimation measures its increase from this value.
    number = targetNumber = value;
    UpdateNumberText();
}

void ResourceDisplay::UpdateNumberWithScaleAnimation(int value) {
    UpdateNumber(value);
    engine::Text* label = text.get();
    if (!label) return;
    // One swing out and back, then exactly the normal scale, whatever the swing left behind.
    engine::Ref<engine::Transform> shown = label->transform();
    engine::Ref<ResourceDisplay> self(this);
    engine::tween::PunchScale(*label->transform(), {0.8f, 0.8f, 0}, 0.3f, 1, 1)
        .OnComplete([self, shown] {
            if (self && shown) shown->SetLocalScale(self->normalScale);
        });
}

engine::Routine ResourceDisplay::PlayIncreaseAnimation(int afterNumber, math::Vec3 fromPosition) {
    // The caller owns this routine and may outlive the display: every resumption checks it.
    engine::Ref<ResourceDisplay> self(this);
    targetNumber = afterNumber;
    // Counted from the number on show, not from the last target: at 7 on the way to 10, a new
    // total of 15 gives 8 icons. A total at or below the shown number launches none, and the label
    // simply takes it after the delay.
    int n = afterNumber - number;
    // Larger gains count longer but fly faster, levelling off at 10. For n = 5, t is 0.5, so the
    // count takes 0.75 s, each flight 0.55 s, and icons leave 0.15 s apart.
    float t = std::clamp(static_cast<float>(n) / 10.f, 0.f, 1.f);
    float countUp = 0.5f + 0.5f * t;
    float flight = 0.7f - 0.3f * t;
    float interval = n > 0 ? countUp / static_cast<float>(n) : 0;
    PlayCountUpAnimation(countUp, flight);
    math::Vec2 target = iconTargetPoint();
    float elapsed = 0;
    for (int launched = 0; launched < n;) {
        co_await engine::NextFrame{};
        if (!self) co_return;
        elapsed += engine::Time::deltaTime();
        // At most one icon leaves per frame, so a large gain outlasts the count-up: 100 icons at
        // 60 frames a second need about 1.7 s, although the count takes 1 s.
        if (elapsed >= interval * static_cast<float>(launched)) {
            launchIcon(fromPosition, target, flight);
            ++launched;
        }
    }
    // Lets the last icon land before the caller goes on. Nothing of the display is touched
    // afterwards, so no further check of self is needed.
    co_await engine::WaitForSeconds{flight};
}

void ResourceDisplay::PlayCountUpAnimation(float duration, float delay) {
    // Two count-ups running together would both write number. The new one carries on from whatever
    // the old one had reached.
    if (countUpRoutine.IsRunning()) StopRoutine(countUpRoutine);
    countUpRoutine = StartRoutine(coCountUp(duration, delay));
}

engine::Routine ResourceDisplay::coCountUp(float duration, float delay) {
    co_await engine::WaitForSeconds{delay};
    double start = engine::Time::timeAsDouble();
    double end = start + duration;
    // Read after the delay, so the count starts from what the label shows at that moment.
    int before = number;
    const engine::WaitForSeconds step{kCountUpStep};
    while (number < targetNumber) {
        co_await step;
        // Progress comes from the clock, not from the number of steps, so a slow frame skips
        // values and does not stretch the count. From 10 to 20 in 1 s, the label reads 15 after
        // half a second.
        double now = engine::Time::timeAsDouble();
        float p = end > start
                      ? static_cast<float>(std::clamp((now - start) / (end - start), 0.0, 1.0))
                      : 0.f;
        // Past 2^24 a float step can fall short of the target for ever: a full count is exact.
        if (p >= 1) {
            number = targetNumber;
        } else {
            float value = static_cast<float>(before) +
                          (static_cast<float>(targetNumber) - static_cast<float>(before)) * p;
            // The limit is applied before the conversion, because an int near its maximum rounds
            // up to 2^31 as a float, which no int can hold. The outer min stops rounding from
            // passing the target: 16777219 becomes 16777220 as a float.
            number = std::min(targetNumber, static_cast<int>(std::min(value, kBelowIntLimit)));
        }
        UpdateNumberText();
    }
    // Also covers a target at or below the shown number, for which the loop never runs.
    number = targetNumber;
    UpdateNumberText();
    countUpRoutine = {};
}

void ResourceDisplay::UpdateNumberText() {
    engine::Text* label = text.get();
    if (!label) return;
    label->text = std::to_string(number);
    // The threshold itself counts as a shortage: with a threshold of 3, 3 is shown in
    // shortageColor and 4 in the normal colour.
    label->SetColor(number > shortageThreshold ? normalColor : shortageColor);
}

math::Vec2 ResourceDisplay::iconTargetPoint() const {
    engine::RectTransform* area = iconTransform.get();
    if (!area) return {};
    auto corners = area->GetWorldCorners();
    // Corners 0 and 3 are the two ends of the bottom edge. Their world x and y are passed on as a
    // screen point, which relies on the interface's world units being screen pixels.
    math::Vec3 bottomMiddle = (corners[0] + corners[3]) * 0.5f;
    return area->ScreenPointToLocal({bottomMiddle.x, bottomMiddle.y});
}

void ResourceDisplay::launchIcon(math::Vec3 fromPosition, math::Vec2 target, float flight) {
    engine::RectTransform* area = iconTransform.get();
    if (!area) return;
    // Without a camera the icon starts on its target; the tween still runs its full time and then
    // hides it, which frees it for reuse.
    math::Vec2 start = target;
    if (engine::Camera* camera = engine::Camera::Main()) {
        math::Vec3 screen = camera->WorldToScreenPoint(fromPosition);
        start = area->ScreenPointToLocal({screen.x, screen.y});
    } else if (!warnedNoCamera_) {
        warnedNoCamera_ = true;
        engine::Log::Warning("ResourceDisplay \"{}\": no main camera; icons start at the counter",
                             gameObject()->name());
    }
    engine::GameObject* icon = GetIcon();
    if (!icon) return;
    auto* rect = icon->GetComponent<engine::RectTransform>();
    if (!rect) return;
    rect->SetAnchoredPosition(start);
    engine::Ref<engine::GameObject> flying(icon);
    engine::tween::AnchorPos(*rect, target, flight)
        .SetEase(math::Ease::InQuad)
        .OnComplete([flying] {
            if (engine::GameObject* o = flying.get()) o->SetActive(false);
        });
}

// An inactive icon counts as free, so the pool grows only when all its icons are in flight. A
// reused icon is activated here, before the next call could hand it out again.
engine::GameObject* ResourceDisplay::GetIcon() {
    for (const auto& pooled : iconPool) {
        engine::GameObject* icon = pooled.get();
        if (icon && !icon->activeSelf()) {
            icon->SetActive(true);
            return icon;
        }
    }
    engine::RectTransform* area = iconTransform.get();
    if (!iconTemplate || !area) return nullptr;
    // The zero position does not matter, as launchIcon places the icon straight away. It becomes a
    // child of the same area whose local space the start and target points are given in.
    engine::GameObject* icon =
        engine::Instantiate(*iconTemplate, math::Vec3{0, 0, 0},
                            iconTemplate->root().transform()->localRotation(), area->transform());
    if (icon) iconPool.emplace_back(icon);
    return icon;
}

}  // namespace NewGame
