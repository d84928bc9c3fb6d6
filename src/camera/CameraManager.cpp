#include "camera/CameraManager.h"

#include <algorithm>
#include <cmath>

#include "math/Angles.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Accessibility.h"
#include "platform/serialize/TypeRegistry.h"
#include "platform/tween/TransformTweens.h"

ENGINE_REGISTER_COMPONENT(NewGame::CameraManager, engine::Component)

namespace NewGame {

void CameraManager::Reflect(engine::Reflector<CameraManager>& r) {
    r.Field("mainCamera", &CameraManager::mainCamera)
        .Field("stiffness", &CameraManager::stiffness)
        .Field("focusCentring", &CameraManager::focusCentring)
        .Field("focusApproach", &CameraManager::focusApproach)
        .Field("fullWidthAspect", &CameraManager::fullWidthAspect);
}

namespace {

// The vertical field of view that shows as much width on a screen of `aspect` as `authored`
// shows on one of `fullWidthAspect`; wider screens keep `authored` and show more at the sides.
float FieldOfViewFor(float authored, float aspect, float fullWidthAspect) {
    if (!(aspect > 0) || aspect >= fullWidthAspect) return authored;
    float tanHalf = std::tan(authored * 0.5f * math::kDegToRad) * fullWidthAspect / aspect;
    return 2 * std::atan(tanHalf) * math::kRadToDeg;
}

}  // namespace

void CameraManager::Initialize() {
    engine::Camera* camera = mainCamera.get();
    if (!camera) {
        engine::Log::Warning("CameraManager \"{}\": no main camera is set; the camera stays still",
                             name());
        return;
    }
    cameraController = std::make_unique<Brisquel::CameraController>(camera, transform(), true);
    cameraController->Stiffness = stiffness;
    forward = transform()->forward();
    // Once: a second start-up must not take an already widened view for the authored one.
    if (!(authoredFieldOfView_ > 0)) authoredFieldOfView_ = camera->fieldOfView;
    fittedAspect_ = 0;
    FitScreenShape();
    camera->fieldOfView = cameraController->FieldOfViewGoal;
}

void CameraManager::FitScreenShape() {
    engine::Camera* camera = mainCamera.get();
    if (!camera || !cameraController) return;
    float aspect = camera->aspect();
    if (aspect == fittedAspect_) return;
    fittedAspect_ = aspect;
    cameraController->FieldOfViewGoal =
        FieldOfViewFor(authoredFieldOfView_, aspect, fullWidthAspect);
}

void CameraManager::StartLevel(engine::Component* newLevel) {
    // A level starts with the camera at its rest place, whatever moment it came in.
    EndFocus();
    level = newLevel;
    points.clear();
    UpdateCameraController();
    if (cameraController) cameraController->Converge();
}

void CameraManager::UpdateCameraController() {
    // Anchored at a focused camera, the goals would follow the focus and keep it after its end.
    if (!level || !cameraController || focused_) return;
    points.clear();
    cameraController->FitByMove(forward, 0, 0, 0, 0, points);
}

void CameraManager::Update() {
    if (!cameraController) return;
    FitScreenShape();  // a window resized in play eases to its new view
    UpdateCameraController();
    cameraController->ManualUpdate(engine::Time::deltaTime());
}

void CameraManager::Shake() {
    ShakeCamera(0.15f, {0.2f, 0.2f, 0.2f}, 5);
}

// With reduced motion the view never shakes; a focus owns the camera's place while it lasts.
void CameraManager::ShakeCamera(float duration, math::Vec3 strength, int vibrato) {
    engine::Camera* camera = mainCamera.get();
    if (!camera || engine::Accessibility::ReducedMotion() || focused_) return;
    if (shakeTweener.IsActive()) shakeTweener.Complete();
    engine::Ref<engine::Transform> cameraTransform = camera->transform();
    shakeTweener = engine::tween::ShakePosition(*camera->transform(), duration, strength, vibrato,
                                                90, false, true)
                       .OnComplete([cameraTransform] {
                           if (engine::Transform* t = cameraTransform.get())
                               t->SetLocalPosition({0, 0, 0});
                       });
}

void CameraManager::FocusOn(math::Vec3 point, float weight) {
    engine::Camera* camera = mainCamera.get();
    if (!camera) return;
    if (!(weight > 0)) return EndFocus();
    // A shake ends where it began, at the rest place: it would jump out of the close view.
    if (!focused_ && shakeTweener.IsActive()) shakeTweener.Complete();
    focused_ = true;
    math::Vec3 local = transform()->InverseTransformPoint(point);
    math::Vec3 closeView{local.x * focusCentring, local.y * focusCentring, local.z * focusApproach};
    camera->transform()->SetLocalPosition(closeView * std::min(weight, 1.f));
}

void CameraManager::EndFocus() {
    if (!focused_) return;
    focused_ = false;
    if (engine::Camera* camera = mainCamera.get()) camera->transform()->SetLocalPosition({0, 0, 0});
}

}  // namespace NewGame
