#pragma once

#include <climits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/PointerEventData.h"

namespace engine {

class Camera;

/// A source of pointer hits for the event system. Each enabled raycaster is asked for every
/// pointer it processes; the event system ranks all hits together (see EventSystem).
class BaseRaycaster : public Component {
public:
    /// Appends the hits of `eventData`'s position to `results`.
    virtual void Raycast(const PointerEventData& eventData,
                         std::vector<RaycastResult>& results) = 0;
    /// The camera the hits are seen through, or null for screen-space user interface.
    virtual Camera* eventCamera() const { return nullptr; }
    /// Raycasters with a higher priority rank all their hits first.
    virtual int sortOrderPriority() const { return INT_MIN; }
    virtual int renderOrderPriority() const { return INT_MIN; }

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
