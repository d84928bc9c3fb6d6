#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

/// A loaded scene: an ordered list of root objects it owns.
class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }
    void SetPath(std::string path) { path_ = std::move(path); }
    size_t rootCount() const { return roots_.size(); }
    GameObject* root(size_t i) const { return roots_[i].get(); }

    /// Takes ownership of `object` as the last root, running its hooks if it is active.
    GameObject* AddRoot(std::unique_ptr<GameObject> object);
    std::unique_ptr<GameObject> RemoveRoot(GameObject* object);
    /// Destroys every root at once (unloading).
    void Clear();

private:
    std::string name_;
    std::string path_;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

/// The loaded scenes: the active one, and the one holding objects that survive scene changes.
class SceneManager {
public:
    SceneManager();
    ~SceneManager();

    Scene& Active() { return *active_; }
    Scene& Persistent() { return *persistent_; }
    /// Loaded scenes, the active one first.
    std::vector<Scene*> Loaded();

    /// Replaces the active scene by an empty one named `name` (objects that survive scene changes
    /// stay).
    Scene& ReplaceActive(std::string name);
    /// Moves a root object into the scene that survives scene changes.
    void DontDestroyOnLoad(GameObject* object);
    void UnloadAll();

private:
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
};

}  // namespace engine
