#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace engine::physics {

/// Number of ancestors: bodies are written back parents first, so children land where they are.
inline int DepthOf(const Transform& t) {
    int depth = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++depth;
    return depth;
}

/// Whether a component stays in play: enabled, not being destroyed, and on objects none of which
/// is switched off (while a parent is being deactivated its children still read as active).
inline bool StaysInPlay(const Component& c) {
    if (c.IsDestroying() || !c.enabled()) return false;
    for (const GameObject* o = c.gameObject(); o; o = o->parent())
        if (!o->activeSelf() || o->IsDestroying()) return false;
    return true;
}

/// The simulated rigid body of type Body on the component's object or the nearest one above it.
template <class Body>
Body* NearestSimulatedBody(const Component& c) {
    for (const GameObject* o = c.gameObject(); o; o = o->parent())
        for (const auto& other : o->components())
            if (auto* body = dynamic_cast<Body*>(other.get()); body && body->isSimulated())
                return body;
    return nullptr;
}

/// Removes item `index` of a list whose items know their index, moving the last one into its place.
template <class Item>
void SwapRemove(std::vector<std::unique_ptr<Item>>& list, size_t index) {
    if (index + 1 != list.size()) {
        list[index] = std::move(list.back());
        list[index]->index = index;
    }
    list.pop_back();
}

/// Orders bodies parents first (by `depth`), keeping each one's index right.
template <class Item>
void SortByDepth(std::vector<std::unique_ptr<Item>>& list) {
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& a, const auto& b) { return a->depth < b->depth; });
    for (size_t i = 0; i < list.size(); ++i) list[i]->index = i;
}

}  // namespace engine::physics
