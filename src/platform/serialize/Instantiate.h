#pragma once

#include <memory>

#include "math/Quat.h"
#include "math/Vec3.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace engine {

class ObjectTemplate;

/// A detached copy of `original` with every component and configured field; references that
/// point into the copied tree point at the copies, references outside stay as they are.
std::unique_ptr<GameObject> CloneTree(const GameObject& original);

/// Copies into the active scene (or under `parent`) keeping the original's local placement.
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
/// Copies and places the copy at a world position and rotation (optionally under `parent`).
GameObject* Instantiate(const GameObject& original, Vec3 position, Quat rotation,
                        Transform* parent = nullptr);
GameObject* Instantiate(const ObjectTemplate& original, Transform* parent = nullptr);
GameObject* Instantiate(const ObjectTemplate& original, Vec3 position, Quat rotation,
                        Transform* parent = nullptr);

/// Copies the object of `component` and returns the matching component of the copy.
template <class T>
T* Instantiate(const T& component, Transform* parent = nullptr) {
    const GameObject* source = component.gameObject();
    GameObject* copy = Instantiate(*source, parent);
    return copy ? FindCounterpart(component, *source, *copy) : nullptr;
}
template <class T>
T* Instantiate(const T& component, Vec3 position, Quat rotation, Transform* parent = nullptr) {
    const GameObject* source = component.gameObject();
    GameObject* copy = Instantiate(*source, position, rotation, parent);
    return copy ? FindCounterpart(component, *source, *copy) : nullptr;
}

/// The component of `copy` standing where `component` stands on `original`.
template <class T>
T* FindCounterpart(const T& component, const GameObject& original, GameObject& copy) {
    const auto& from = original.components();
    for (size_t i = 0; i < from.size() && i < copy.components().size(); ++i)
        if (from[i].get() == &component) return dynamic_cast<T*>(copy.components()[i].get());
    return nullptr;
}

}  // namespace engine
