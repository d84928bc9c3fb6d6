/*
 * Moves a component between live and not live while keeping the engine's per-frame lists and the
 * contact version in step. SetEnabled here and the owning game object reach Enable and Disable,
 * which alone write live_. Code that needs the engine looks up the current one on every call and
 * does without it when there is none.
 */
#include "platform/core/Component.h"

#include <typeinfo>

#include "platform/core/EngineCore.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

namespace engine {

Component::~Component() {
    ++s_contactHearingVersion;
    // Finds nothing to remove if Disable ran earlier, since that reset the slots.
    if (EngineCore* engine = EngineCore::Current()) engine->Unregister(this);
}

Transform* Component::transform() const {
    return gameObject_ ? gameObject_->transform() : nullptr;
}

const std::string& Component::name() const {
    static const std::string none;
    return gameObject_ ? gameObject_->name() : none;
}

bool Component::isActiveAndEnabled() const {
    return live_;
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // On an inactive object only the flag changes; ActivateComponents reads it when the object
    // comes on.
    if (!gameObject_ || !gameObject_->activeInHierarchy()) return;
    if (enabled && !live_) {
        Enable();
    } else if (!enabled && live_) {
        Disable();
    }
}

void Component::Enable() {
    // Set before the hook, so that SetEnabled(false) inside OnEnable sees a live component and
    // reaches Disable.
    live_ = true;
    ++s_contactHearingVersion;
    OnEnable();
    if (!live_) return;  // OnEnable may switch it straight off again
    if (EngineCore* engine = EngineCore::Current()) {
        // A component joins the per-frame lists once it has started, so the frame loop never
        // has to ask; until then it waits in the queue of starts.
        if (started_) {
            engine->Register(this);
        } else {
            engine->QueueStart(this);
        }
    }
}

void Component::Skip(uint8_t hook) {
    if (skipped_ & hook) return;
    skipped_ |= hook;
    if (EngineCore* engine = EngineCore::Current()) engine->NoteSkipped(this);
}

void Component::Disable() {
    live_ = false;
    ++s_contactHearingVersion;
    if (EngineCore* engine = EngineCore::Current()) engine->Unregister(this);
    OnDisable();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    EngineCore* engine = EngineCore::Current();
    if (!engine) return {};
    // Either condition is enough: a disabled component on an active object may still start
    // routines.
    if (!live_ && !(gameObject_ && gameObject_->activeInHierarchy())) {
        Log::Error("StartRoutine on \"{}\", whose object is inactive: the routine does not run",
                   name());
        return {};
    }
    return engine->Routines().Start(std::move(routine), this);
}

void Component::StopRoutine(RoutineHandle handle) {
    if (EngineCore* engine = EngineCore::Current()) engine->Routines().Stop(handle);
}

void Component::StopAllRoutines() {
    if (EngineCore* engine = EngineCore::Current()) engine->Routines().StopAll(this);
}

void Component::DestroyNow() {
    if (!gameObject_) return;
    if (this == gameObject_->transform()) {
        Log::Warning("the transform of \"{}\" cannot be destroyed on its own", name());
        return;
    }
    MarkDestroying();
    if (live_) Disable();
    if (EngineCore* engine = EngineCore::Current()) engine->Routines().StopAll(this);
    if (awoken_) {
        // Cleared before the hook, so a nested destroy cannot run OnDestroy twice.
        awoken_ = false;
        OnDestroy();
    }
    auto& list = gameObject_->components_;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == this) {
            // Takes ownership out of the list before erasing, so the destructor runs with the list
            // already whole; no member may be touched after this.
            std::unique_ptr<Component> self = std::move(*it);
            list.erase(it);
            return;  // `self` deletes this component here
        }
    }
}

}  // namespace engine
