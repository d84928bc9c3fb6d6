/*
 * Owns the tree of game objects and carries activation through it. SetActive and AttachChild lead
 * to RefreshActivation, which recomputes activeInHierarchy_ from the top down and lets components
 * wake, enable or disable on the way. Hooks can change components, children and activation in the
 * middle of these walks, so loops that call them go by index and read the state again. Destruction
 * runs in stages: mark, deactivate, OnDestroy, detach, delete.
 */
#include "platform/core/GameObject.h"

#include "platform/core/EngineCore.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"

namespace engine {

GameObject::GameObject(std::string name) : name_(std::move(name)) {
    auto transform = std::make_unique<Transform>();
    transform->gameObject_ = this;
    transform_ = transform.get();
    // The transform stays at index 0, since Component::DestroyNow refuses to remove it, and
    // transform_ relies on that.
    components_.push_back(std::move(transform));
}

GameObject::~GameObject() {
    children_.clear();
    // Back to front, so the transform outlives every other component.
    while (!components_.empty()) components_.pop_back();
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    auto object = std::make_unique<GameObject>(std::move(name));
    GameObject* raw = object.get();
    if (parent) {
        parent->gameObject()->AttachChild(std::move(object));
    } else if (EngineCore* engine = EngineCore::Current()) {
        engine->Scenes().Active().AddRoot(std::move(object));
    } else {
        Log::Error("GameObject::Create(\"{}\") without an engine or a parent", raw->name());
        return nullptr;
    }
    return raw;
}

namespace {

// Depth-first, parent before children. An inactive object hides its whole subtree, while one being
// destroyed is passed over but its children are still looked at.
GameObject* FindActiveByName(GameObject* object, std::string_view name) {
    if (!object->activeInHierarchy()) return nullptr;
    if (object->name() == name && !object->IsDestroying()) return object;
    for (size_t i = 0; i < object->childCount(); ++i)
        if (GameObject* found = FindActiveByName(object->child(i), name)) return found;
    return nullptr;
}

}  // namespace

GameObject* GameObject::Find(std::string_view name) {
    EngineCore* engine = EngineCore::Current();
    if (!engine) return nullptr;
    for (Scene* scene : engine->Scenes().Loaded())
        for (size_t i = 0; i < scene->rootCount(); ++i)
            if (GameObject* found = FindActiveByName(scene->root(i), name)) return found;
    return nullptr;
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    if (!component) return nullptr;
    Component* raw = component.get();
    raw->gameObject_ = this;
    components_.push_back(std::move(component));
    if (activeInHierarchy_) {
        raw->awoken_ = true;
        raw->Awake();
        // Awake may have disabled the component, enabled it already or deactivated the object, so
        // all three are checked after it.
        if (raw->enabled_ && !raw->live_ && activeInHierarchy_) raw->Enable();
    }
    return raw;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActivation();
}

void GameObject::RefreshActivation() {
    // With the parent inactive, a child whose activeSelf_ is true still gets false here; an object
    // in no scene is never active.
    bool now =
        scene_ && activeSelf_ && !IsDestroying() && (!parent_ || parent_->activeInHierarchy_);
    if (now == activeInHierarchy_) {
        // Children may still differ (an object re-parented under an active parent).
        for (size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshActivation();
        return;
    }
    // Stored before any hook runs, so hooks and nested refreshes see the new state.
    activeInHierarchy_ = now;
    if (now) {
        ActivateComponents();
    } else {
        DeactivateComponents();
    }
    // Hooks may add or remove children: walk by index.
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshActivation();
}

void GameObject::ActivateComponents() {
    // Awake or OnEnable may add components, which lengthens the walk, or deactivate the object,
    // which ends it.
    for (size_t i = 0; i < components_.size() && activeInHierarchy_; ++i) {
        Component* c = components_[i].get();
        if (c->IsDestroying()) continue;
        if (!c->awoken_) {
            c->awoken_ = true;
            c->Awake();
        }
        if (activeInHierarchy_ && c->enabled_ && !c->live_) c->Enable();
    }
}

void GameObject::DeactivateComponents() {
    EngineCore* engine = EngineCore::Current();
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        // A component that is not live may still hold routines, so StopAll below runs for it too.
        if (c->live_) c->Disable();
        // Routines end when their object is deactivated.
        if (engine) engine->Routines().StopAll(c);
    }
}

void GameObject::SetSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (auto& child : children_) child->SetSceneRecursive(scene);
}

// Hands ownership to the caller, or an empty pointer when the object has neither parent nor scene.
std::unique_ptr<GameObject> GameObject::DetachFromParent() {
    std::unique_ptr<GameObject> self;
    if (parent_) {
        auto& siblings = parent_->children_;
        for (auto it = siblings.begin(); it != siblings.end(); ++it) {
            if (it->get() == this) {
                self = std::move(*it);
                siblings.erase(it);
                break;
            }
        }
        parent_ = nullptr;
    } else if (scene_) {
        self = scene_->RemoveRoot(this);
    }
    return self;
}

void GameObject::AttachChild(std::unique_ptr<GameObject> child) {
    GameObject* raw = child.get();
    raw->parent_ = this;
    raw->SetSceneRecursive(scene_);
    children_.push_back(std::move(child));
    raw->transform_->MarkDirty();
    // Comes last because it reads scene_ and parent_ and may run hooks, which should find the
    // child already in the tree.
    raw->RefreshActivation();
}

void GameObject::AttachChildOutsideScenes(std::unique_ptr<GameObject> child) {
    // If neither side has a scene or is active, nothing can become active, so the scene and
    // activation walks are left out.
    if (scene_ || child->scene_ || activeInHierarchy_ || child->activeInHierarchy_) {
        AttachChild(std::move(child));
        return;
    }
    GameObject* raw = child.get();
    raw->parent_ = this;
    children_.push_back(std::move(child));
    raw->transform_->MarkDirty();
}

// Only components that have had Awake get OnDestroy; clearing the flag first keeps a nested
// destroy from calling it twice.
void GameObject::RunDestroyHooks() {
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->awoken_) {
            c->awoken_ = false;
            c->OnDestroy();
        }
    }
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->RunDestroyHooks();
}

void GameObject::DestroyNow() {
    // Mark the whole subtree first, so hooks see every part of it as going.
    struct Mark {
        static void Subtree(GameObject* o) {
            o->MarkDestroying();
            for (auto& c : o->components_) c->MarkDestroying();
            for (auto& child : o->children_) Subtree(child.get());
        }
    };
    Mark::Subtree(this);
    // Marked objects count as inactive, so this disables the subtree and OnDisable comes before
    // OnDestroy.
    if (activeInHierarchy_) RefreshActivation();
    RunDestroyHooks();
    std::unique_ptr<GameObject> self = DetachFromParent();
    // `self` going out of scope deletes this object and everything below it.
}

}  // namespace engine
