#pragma once

#include <memory>
#include <vector>

#include "camera/CameraController.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/serialize/ReflectFwd.h"
#include "platform/tween/Tween.h"

namespace engine {
class Camera;
}

namespace NewGame {

/// Drives the game camera: snaps it to its goals when a level starts, eases it every frame and
/// shakes it on request. The camera sits at the origin of this object; the controller moves this
/// object, a shake moves only the camera.
class CameraManager : public engine::Component {
public:
    float stiffness = 5;

    void Initialize();
    /// Frames the level that starts (the camera needs only to know that one is playing).
    void StartLevel(engine::Component* level);
    /// A short standard shake.
    void Shake();

    void Update() override;

    Brisquel::CameraController* Controller() const { return cameraController.get(); }
    engine::Camera* MainCamera() const { return mainCamera.get(); }

    static void Reflect(engine::Reflector<CameraManager>& r);

private:
    void ShakeCamera(float duration, math::Vec3 strength, int vibrato);
    void UpdateCameraController();

    engine::Ref<engine::Camera> mainCamera;
    std::unique_ptr<Brisquel::CameraController> cameraController;
    math::Vec3 forward;
    std::vector<math::Vec3> points;
    engine::Ref<engine::Component> level;
    engine::tween::Tween shakeTweener;
};

}  // namespace NewGame
