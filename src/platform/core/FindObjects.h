#pragma once

#include <vector>

#include "platform/core/EngineCore.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace engine {

/// The first component of type T in the loaded scenes (active scene first), depth-first.
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    EngineCore* engine = EngineCore::Current();
    if (!engine) return nullptr;
    for (Scene* scene : engine->Scenes().Loaded())
        for (size_t i = 0; i < scene->rootCount(); ++i)
            if (T* found = scene->root(i)->GetComponentInChildren<T>(includeInactive)) return found;
    return nullptr;
}

/// Every component of type T in the loaded scenes, depth-first.
template <class T>
void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) {
    out.clear();
    EngineCore* engine = EngineCore::Current();
    if (!engine) return;
    std::vector<T*> part;
    for (Scene* scene : engine->Scenes().Loaded()) {
        for (size_t i = 0; i < scene->rootCount(); ++i) {
            scene->root(i)->GetComponentsInChildren(part, includeInactive);
            out.insert(out.end(), part.begin(), part.end());
        }
    }
}

}  // namespace engine
