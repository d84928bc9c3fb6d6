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
/// object, a shake or a focus moves only the camera.
class CameraManager : public engine::Component {
public:
    float stiffness = 5;
    /// How far a full focus slides the camera towards centring its point: 0 not at all, 1 centred.
    float focusCentring = 0.5f;
    /// The share of the way to its point's depth that a full focus moves the camera in.
    float focusApproach = 0.35f;
    /// The narrowest screen (width over height) that shows the playfield's whole width at the
    /// camera's own field of view; on a narrower one the view widens to keep that width in sight.
    float fullWidthAspect = 9.f / 16.f;

    void Initialize();
    /// Frames the level that starts (the camera needs only to know that one is playing).
    void StartLevel(engine::Component* level);
    /// A short standard shake. None while the camera is focused.
    void Shake();
    /// Moves the camera from its rest place towards a close view of `point`, at once: `weight` 0
    /// is the rest place, 1 the full close view. The camera slides along its own axes without
    /// turning; this object keeps its pose and its fit waits until the focus ends.
    void FocusOn(math::Vec3 point, float weight);
    /// Puts the camera back at its rest place exactly. Starting a level does it too.
    void EndFocus();
    bool IsFocused() const { return focused_; }

    void Update() override;

    Brisquel::CameraController* Controller() const { return cameraController.get(); }
    engine::Camera* MainCamera() const { return mainCamera.get(); }

    static void Reflect(engine::Reflector<CameraManager>& r);

private:
    void ShakeCamera(float duration, math::Vec3 strength, int vibrato);
    void UpdateCameraController();
    void FitScreenShape();

    engine::Ref<engine::Camera> mainCamera;
    std::unique_ptr<Brisquel::CameraController> cameraController;
    math::Vec3 forward;
    std::vector<math::Vec3> points;
    engine::Ref<engine::Component> level;
    engine::tween::Tween shakeTweener;
    bool focused_ = false;
    float authoredFieldOfView_ = 0;
    float fittedAspect_ = 0;
};

}  // namespace NewGame
