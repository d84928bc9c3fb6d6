#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider2D;
struct Collision2D;
struct Collision;

/// Behaviour or data attached to a game object. Hooks run only while the object is active in a
/// loaded scene: Awake once, OnEnable/OnDisable as it is switched, Start once before the first
/// fixed step or update, then Update, FixedUpdate and LateUpdate every frame.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    /// Enabled, on an object active in the hierarchy of a loaded scene.
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    /// Runs `routine` at once up to its first wait; it then belongs to this component and ends
    /// when its object is destroyed or deactivated.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() { Skip(kSkipUpdate); }
    virtual void FixedUpdate() { Skip(kSkipFixedUpdate); }
    virtual void LateUpdate() { Skip(kSkipLateUpdate); }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}

    /// The contact hooks, as bits for HearsContact().
    enum ContactHook : uint16_t {
        kCollisionEnter2D = 1 << 0,
        kCollisionStay2D = 1 << 1,
        kCollisionExit2D = 1 << 2,
        kTriggerEnter2D = 1 << 3,
        kTriggerStay2D = 1 << 4,
        kTriggerExit2D = 1 << 5,
        kCollisionEnter = 1 << 6,
        kCollisionStay = 1 << 7,
        kCollisionExit = 1 << 8,
    };
    /// Whether a contact callback of this kind is worth making: the component is active and
    /// enabled, and the hook has not been found left as it is here (these versions note that when
    /// first called, so physics stops calling them; overrides therefore never call them).
    bool HearsContact(ContactHook hook) const { return live_ && !(unheardContacts_ & hook); }
    /// Moves on whenever a component is switched on or off or destroyed, anywhere: physics keeps
    /// its lists of receivers while it stays (a hook found left as it is only ever stops calls).
    static uint64_t contactHearingVersion() { return s_contactHearingVersion; }

    virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {
        Unheard(kCollisionEnter2D);
    }
    virtual void OnCollisionStay2D(const Collision2D& /*collision*/) { Unheard(kCollisionStay2D); }
    virtual void OnCollisionExit2D(const Collision2D& /*collision*/) { Unheard(kCollisionExit2D); }
    virtual void OnTriggerEnter2D(Collider2D* /*other*/) { Unheard(kTriggerEnter2D); }
    virtual void OnTriggerStay2D(Collider2D* /*other*/) { Unheard(kTriggerStay2D); }
    virtual void OnTriggerExit2D(Collider2D* /*other*/) { Unheard(kTriggerExit2D); }
    virtual void OnCollisionEnter(const Collision& /*collision*/) { Unheard(kCollisionEnter); }
    virtual void OnCollisionStay(const Collision& /*collision*/) { Unheard(kCollisionStay); }
    virtual void OnCollisionExit(const Collision& /*collision*/) { Unheard(kCollisionExit); }

protected:
    void DestroyNow() override;

private:
    friend class GameObject;
    friend class EngineCore;
    void Enable();
    void Disable();
    // A hook found not overridden: the loop drops the component from that list at frame end.
    void Skip(uint8_t hook);
    static constexpr uint8_t kSkipUpdate = 1, kSkipFixedUpdate = 2, kSkipLateUpdate = 4;
    void Unheard(ContactHook hook) { unheardContacts_ |= hook; }
    static inline uint64_t s_contactHearingVersion = 1;

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool live_ = false;             // OnEnable has run and OnDisable has not
    uint8_t skipped_ = 0;           // hooks found not overridden: the loop stops calling them
    uint16_t unheardContacts_ = 0;  // contact hooks found not overridden: physics skips them
    int slots_[3] = {-1, -1, -1};
};

}  // namespace engine

#include "platform/core/GameObject.h"

namespace engine {

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}

}  // namespace engine
