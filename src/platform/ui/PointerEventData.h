#pragma once

#include <cstdint>

#include "math/Vec2.h"
#include "math/Vec3.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace engine {

class BaseRaycaster;

/// One hit of a raycaster: what was hit and how it ranks against other hits.
struct RaycastResult {
    Ref<GameObject> gameObject;
    BaseRaycaster* module = nullptr;
    float distance = 0;
    float index = 0;  // position among all results of this pointer, as the raycasters added them
    int depth = 0;    // draw order of a graphic; higher is on top
    int sortingGroupID = 0;
    int sortingGroupOrder = 0;
    int sortingLayer = 0;
    int sortingOrder = 0;
    math::Vec3 worldPosition{};
    math::Vec3 worldNormal{};
    math::Vec2 screenPosition{};
    int displayIndex = 0;

    bool isValid() const { return module != nullptr && gameObject; }
};

/// The state of one pointer as the event system sees it, handed to every handler it calls.
/// Positions are pixels with the origin at the bottom left.
struct PointerEventData {
    int pointerId = 0;
    math::Vec2 position{};
    math::Vec2 delta{};
    math::Vec2 pressPosition{};
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    Ref<GameObject> pointerEnter;
    Ref<GameObject> pointerPress;     // the object that took the press
    Ref<GameObject> rawPointerPress;  // the object hit by the press
    Ref<GameObject> pointerDrag;      // the object that takes drags
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    int clickCount = 0;
    float clickTime = 0;
    /// Set by a handler to stop the event going further.
    bool used = false;
};

}  // namespace engine
