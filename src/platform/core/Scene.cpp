/*
 * Keeps game objects alive as the roots of scenes and moves them by handing over their unique_ptr.
 * AddRoot takes ownership and RemoveRoot gives it back to the caller. SceneManager holds two
 * scenes: one is emptied and replaced on a scene change, the other keeps its objects until
 * UnloadAll.
 */
#include "platform/core/Scene.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace engine {

Scene::~Scene() {
    Clear();
}

GameObject* Scene::AddRoot(std::unique_ptr<GameObject> object) {
    GameObject* raw = object.get();
    raw->parent_ = nullptr;
    // The scene is set and the object listed before RefreshActivation, so code run by activation
    // finds it already in place as a root.
    raw->SetSceneRecursive(this);
    roots_.push_back(std::move(object));
    raw->transform()->MarkDirty();
    raw->RefreshActivation();
    return raw;
}

std::unique_ptr<GameObject> Scene::RemoveRoot(GameObject* object) {
    // From the back: clearing a scene removes its roots last to first.
    for (size_t i = roots_.size(); i-- > 0;) {
        if (roots_[i].get() == object) {
            std::unique_ptr<GameObject> owned = std::move(roots_[i]);
            roots_.erase(roots_.begin() + static_cast<std::ptrdiff_t>(i));
            return owned;
        }
    }
    return nullptr;
}

// Relies on DestroyImmediate taking the object out of roots_. The last root is read afresh each
// turn, so one added meanwhile goes too.
void Scene::Clear() {
    while (!roots_.empty()) Object::DestroyImmediate(roots_.back().get());
}

SceneManager::SceneManager()
    : active_(std::make_unique<Scene>("Untitled")),
      persistent_(std::make_unique<Scene>("DontDestroyOnLoad")) {}

SceneManager::~SceneManager() {
    UnloadAll();
}

std::vector<Scene*> SceneManager::Loaded() {
    return {active_.get(), persistent_.get()};
}

Scene& SceneManager::ReplaceActive(std::string name) {
    // Cleared while active_ still points at the old scene, so code run by the destruction finds
    // that scene through Active(), not the new one.
    active_->Clear();
    active_ = std::make_unique<Scene>(std::move(name));
    return *active_;
}

void SceneManager::DontDestroyOnLoad(GameObject* object) {
    if (!object || object->scene() == persistent_.get()) return;
    if (object->parent()) object->transform()->SetParent(nullptr, true);
    std::unique_ptr<GameObject> owned = object->DetachFromParent();
    if (owned) persistent_->AddRoot(std::move(owned));
}

void SceneManager::UnloadAll() {
    if (active_) active_->Clear();
    if (persistent_) persistent_->Clear();
}

}  // namespace engine
