/*
 * Applies what callers ask of a tween handle to the record that the current manager keeps for it.
 * A handle holds only ids, so a call looks the record up afresh, and a stale handle or a missing
 * manager turns the call into a no-op. Setters pass through one gate, Editable, and then write the
 * record, its driver or its callbacks; killing and reading go to the manager directly.
 */
#include "platform/tween/Tween.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/tween/TweenManager.h"

namespace engine::tween {
namespace {

// The record behind `handle` if it may still be changed through its own handle.
TweenRecord* Editable(const Tween& handle) {
    TweenManager* manager = TweenManager::Current();
    if (!manager) return nullptr;
    TweenRecord* r = manager->Resolve(handle);
    // An ending record still resolves until the manager releases it, so the flag has to be tested
    // as well.
    if (!r || r->ending) return nullptr;
    if (r->nested) {
        Log::Warning("A tween inside a sequence is driven by the sequence; change the sequence");
        return nullptr;
    }
    return r;
}

}  // namespace

bool Tween::IsActive() const {
    TweenManager* manager = TweenManager::Current();
    const TweenRecord* r = manager ? manager->Resolve(*this) : nullptr;
    return r && !r->ending;
}

Tween Tween::SetEase(math::Ease ease, float amount, float period) const {
    if (TweenRecord* r = Editable(*this)) {
        r->ease = ease;
        r->overshoot = amount;
        r->period = period;
    }
    return *this;
}

Tween Tween::SetDelay(float seconds) const {
    if (TweenRecord* r = Editable(*this)) r->delay = seconds;
    return *this;
}

Tween Tween::SetLoops(int loops, LoopType type) const {
    if (TweenRecord* r = Editable(*this)) {
        // Zero plays once and any negative count means endless: 0 becomes 1, -5 becomes -1.
        r->loops = loops < 0 ? -1 : std::max(1, loops);
        r->loopType = type;
    }
    return *this;
}

Tween Tween::SetRelative(bool relative) const {
    if (TweenRecord* r = Editable(*this)) {
        if (r->started) {
            Log::Warning("A tween cannot become relative once it has started");
        } else {
            r->driver->SetRelative(relative);
        }
    }
    return *this;
}

Tween Tween::SetSnapping(bool snapping) const {
    if (TweenRecord* r = Editable(*this)) r->driver->SetSnapping(snapping);
    return *this;
}

Tween Tween::SetUnscaledTime(bool unscaled) const {
    if (TweenRecord* r = Editable(*this)) r->unscaled = unscaled;
    return *this;
}

Tween Tween::SetTarget(const Object* target) const {
    if (TweenRecord* r = Editable(*this)) r->target = target ? target->Handle() : ObjectHandle{};
    return *this;
}

Tween Tween::SetAliveWhile(TweenCallback<bool()> isAlive) const {
    if (TweenRecord* r = Editable(*this)) {
        // Read before the move below, which leaves `isAlive` empty; the manager calls the
        // condition only while this flag is set.
        r->watched = static_cast<bool>(isAlive);
        // The short path in the manager's Update goes by `alone`, so it is refreshed when a
        // condition comes or goes.
        r->RefreshAlone();
        TweenManager::Current()->CallbacksAt(index_).aliveWhile = std::move(isAlive);
    }
    return *this;
}

Tween Tween::OnComplete(TweenCallback<void()> action) const {
    // Editable has matched the generation, so index_ cannot name the callbacks of a later tween in
    // the same slot.
    if (Editable(*this))
        TweenManager::Current()->CallbacksAt(index_).onComplete = std::move(action);
    return *this;
}

Tween Tween::OnKill(TweenCallback<void()> action) const {
    if (Editable(*this)) TweenManager::Current()->CallbacksAt(index_).onKill = std::move(action);
    return *this;
}

// The value comes untyped; `kind` tells the driver what it points to, and the driver refuses a
// mismatch by returning false.
void Tween::SetFrom(ValueKind kind, const void* value, bool applyNow) const {
    TweenRecord* r = Editable(*this);
    if (!r) return;
    if (r->started) {
        Log::Warning("A tween's start value cannot change once it has started");
    } else if (!r->driver->SetFrom(kind, value, applyNow)) {
        Log::Warning("A tween's start value must have the type of the value it animates");
    }
}

void Tween::Kill(bool complete) const {
    if (TweenManager* manager = TweenManager::Current()) manager->Kill(*this, complete);
}

float Tween::Duration() const {
    TweenManager* manager = TweenManager::Current();
    const TweenRecord* r = manager ? manager->Resolve(*this) : nullptr;
    // `ending` is not checked here: the length stays readable until the record is released.
    return r ? r->duration : 0;
}

int KillTweensOf(const Object* target, bool complete) {
    TweenManager* manager = TweenManager::Current();
    return manager ? manager->KillTweensOf(target, complete) : 0;
}

}  // namespace engine::tween
