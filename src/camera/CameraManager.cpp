#include "camera/CameraManager.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Accessibility.h"
#include "platform/serialize/TypeRegistry.h"
#include "platform/tween/TransformTweens.h"

ENGINE_REGISTER_COMPONENT(NewGame::CameraManager, engine::Component)

namespace NewGame {

void CameraManager::Reflect(engine::Reflector<CameraManager>& r) {
    r.Field("mainCamera", &CameraManager::mainCamera).Field("stiffness", &CameraManager::stiffness);
}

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
}

void CameraManager::StartLevel(engine::Component* newLevel) {
    level = newLevel;
    points.clear();
    UpdateCameraController();
    if (cameraController) cameraController->Converge();
}

void CameraManager::UpdateCameraController() {
    if (!level || !cameraController) return;
    points.clear();
    cameraController->FitByMove(forward, 0, 0, 0, 0, points);
}

void CameraManager::Update() {
    if (!cameraController) return;
    UpdateCameraController();
    cameraController->ManualUpdate(engine::Time::deltaTime());
}

void CameraManager::Shake() {
    ShakeCamera(0.15f, {0.2f, 0.2f, 0.2f}, 5);
}

// With reduced motion the view never shakes.
void CameraManager::ShakeCamera(float duration, math::Vec3 strength, int vibrato) {
    engine::Camera* camera = mainCamera.get();
    if (!camera || engine::Accessibility::ReducedMotion()) return;
    if (shakeTweener.IsActive()) shakeTweener.Complete();
    engine::Ref<engine::Transform> cameraTransform = camera->transform();
    shakeTweener = engine::tween::ShakePosition(*camera->transform(), duration, strength, vibrato,
                                                90, false, true)
                       .OnComplete([cameraTransform] {
                           if (engine::Transform* t = cameraTransform.get())
                               t->SetLocalPosition({0, 0, 0});
                       });
}

}  // namespace NewGame
