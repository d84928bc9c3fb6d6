#pragma once

#include <map>
#include <memory>
#include <vector>

#include "math/Vec2.h"
#include "platform/core/Ref.h"
#include "platform/serialize/ReflectFwd.h"
#include "platform/ui/BaseRaycaster.h"

namespace engine {
class Camera;
}

namespace Brisquel {

/// A raycaster that reports every on-screen pointer as a hit on one receiver object, as if an
/// invisible plane filled the screen in front of the camera; other UI ranked above still wins.
class FullScreenInputHandler : public engine::BaseRaycaster {
public:
    class Pointer {
    public:
        explicit Pointer(int id) : id_(id) {}
        math::Vec2 ScreenPosition() const { return screenPosition_; }
        math::Vec2 NormalizedScreenPosition() const { return normalizedScreenPosition_; }
        int Id() const { return id_; }
        void Update(math::Vec2 screenPosition, math::Vec2 normalizedScreenPosition) {
            screenPosition_ = screenPosition;
            normalizedScreenPosition_ = normalizedScreenPosition;
        }

    private:
        math::Vec2 screenPosition_{};
        math::Vec2 normalizedScreenPosition_{};
        int id_;
    };

    float distanceFromCamera = 10;

    void Raycast(const engine::PointerEventData& eventData,
                 std::vector<engine::RaycastResult>& results) override;
    engine::Camera* eventCamera() const override;

    /// Every pointer seen so far, in the order they were first seen.
    const std::vector<const Pointer*>& GetPointers();
    math::Vec2 NormalizedScreenPosition() const { return normalizedScreenPosition_; }
    math::Vec2 ScreenPosition() const { return screenPosition_; }

    static void Reflect(engine::Reflector<FullScreenInputHandler>& r);

private:
    engine::Ref<engine::Camera> attachedCamera;
    engine::Ref<engine::GameObject> receiver;
    std::unique_ptr<std::map<int, Pointer>> pointers;
    std::vector<int> firstSeenOrder_;
    std::vector<const Pointer*> pointerView_;
    math::Vec2 normalizedScreenPosition_{};
    math::Vec2 screenPosition_{};
};

}  // namespace Brisquel
