/*
 * Answers raycasts for the whole screen: a pointer within the screen bounds adds one hit on the
 * receiver and has its position stored, both under its id and as the latest position of any
 * pointer. An id enters the table at its first on-screen raycast and is not removed here, so
 * GetPointers keeps listing it afterwards.
 */
#include "input/FullScreenInputHandler.h"

#include <algorithm>

#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Screen.h"
#include "platform/serialize/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(Brisquel::FullScreenInputHandler, engine::Component)

namespace Brisquel {

void FullScreenInputHandler::Reflect(engine::Reflector<FullScreenInputHandler>& r) {
    r.Field("attachedCamera", &FullScreenInputHandler::attachedCamera)
        .Field("receiver", &FullScreenInputHandler::receiver)
        .Field("distanceFromCamera", &FullScreenInputHandler::distanceFromCamera);
}

engine::Camera* FullScreenInputHandler::eventCamera() const {
    return attachedCamera.get();
}

void FullScreenInputHandler::Raycast(const engine::PointerEventData& eventData,
                                     std::vector<engine::RaycastResult>& results) {
    math::Vec2 p = eventData.position;
    float w = static_cast<float>(engine::Screen::width());
    float h = static_cast<float>(engine::Screen::height());
    // Written so that NaN fails every comparison.
    if (!(p.x >= 0 && p.y >= 0 && p.x < w && p.y < h)) return;

    engine::RaycastResult hit;
    hit.gameObject = receiver.get();
    hit.module = this;
    hit.distance = distanceFromCamera;
    hit.index = static_cast<float>(results.size());
    // Without a camera the hit is still reported; its world position and normal just keep their
    // defaults.
    if (engine::Camera* camera = attachedCamera.get()) {
        engine::Transform* t = camera->transform();
        hit.worldPosition = t->position() + t->forward() * distanceFromCamera;
        hit.worldNormal = -t->forward();
    }
    hit.screenPosition = p;
    results.push_back(hit);

    // Both axes are divided by the shorter side, so the scale is uniform: on a 1080 x 1920 screen
    // (540, 960) becomes (0.5, 0.89). The bounds check above has already ruled out a side of zero.
    float shorter = std::min(w, h);
    normalizedScreenPosition_ = {p.x / shorter, p.y / shorter};
    screenPosition_ = p;
    if (!pointers) pointers = std::make_unique<std::map<int, Pointer>>();
    auto it = pointers->find(eventData.pointerId);
    if (it == pointers->end()) {
        it = pointers->emplace(eventData.pointerId, Pointer(eventData.pointerId)).first;
        firstSeenOrder_.push_back(eventData.pointerId);
    }
    it->second.Update(screenPosition_, normalizedScreenPosition_);
}

const std::vector<const FullScreenInputHandler::Pointer*>& FullScreenInputHandler::GetPointers() {
    if (!pointers) pointers = std::make_unique<std::map<int, Pointer>>();
    pointerView_.clear();
    // Adding to a map does not move its other entries, so these addresses stay valid; the returned
    // list itself is refilled by the next call.
    for (int id : firstSeenOrder_) pointerView_.push_back(&pointers->at(id));
    return pointerView_;
}

}  // namespace Brisquel
