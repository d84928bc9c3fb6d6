#pragma once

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

}  // namespace engine::physics
