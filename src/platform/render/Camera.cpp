/*
 * Enters cameras with the render system while they are enabled and converts points between world,
 * viewport and screen space. The point conversions work from the transform's position and
 * rotation, the field of view and the aspect rather than through the matrices, and the screen
 * versions go by way of the viewport ones. Distance in front of the camera travels along in z,
 * which is what lets a projected point be taken back to the world.
 */
#include "platform/render/Camera.h"

#include <cmath>
#include <numbers>

#include "platform/core/EngineCore.h"
#include "platform/core/Transform.h"
#include "platform/render/ClipSpace.h"
#include "platform/render/RenderSystem.h"
#include "platform/runtime/Screen.h"
#include "platform/serialize/TypeRegistry.h"

namespace engine {

void Camera::Reflect(Reflector<Camera>& r) {
    r.Field("fieldOfView", &Camera::fieldOfView).Field("nearClipPlane", &Camera::nearClipPlane);
    r.Field("farClipPlane", &Camera::farClipPlane)
        .Field("depth", &Camera::depth)
        .Field("isMain", &Camera::isMain);
    r.Field("clearFlags", &Camera::clearFlags).Field("backgroundColor", &Camera::backgroundColor);
    r.Field("backgroundTopColor", &Camera::backgroundTopColor);
}

Camera* Camera::Main() {
    EngineCore* engine = EngineCore::Current();
    RenderSystem* system = engine ? engine->FindSystem<RenderSystem>() : nullptr;
    return system ? system->MainCamera() : nullptr;
}

void Camera::OnEnable() {
    if (EngineCore* engine = EngineCore::Current()) engine->System<RenderSystem>().AddCamera(this);
}

void Camera::OnDisable() {
    EngineCore* engine = EngineCore::Current();
    if (RenderSystem* system = engine ? engine->FindSystem<RenderSystem>() : nullptr)
        system->RemoveCamera(this);
}

float Camera::aspect() const {
    // Zero or less means no override; the height is held to at least 1 so an empty screen cannot
    // divide by zero.
    if (aspectOverride_ > 0) return aspectOverride_;
    return static_cast<float>(pixelWidth()) / static_cast<float>(std::max(pixelHeight(), 1));
}

int Camera::pixelWidth() const {
    return Screen::width();
}
int Camera::pixelHeight() const {
    return Screen::height();
}

math::Mat4 Camera::worldToCameraMatrix() const {
    const Transform* t = transform();
    // Unit scale in place of the transform's own keeps camera-space distances in world units.
    return math::Mat4::TRS(t->position(), t->rotation(), Vec3::One()).Inverse();
}

math::Mat4 Camera::projectionMatrix() const {
    return clip::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    const Transform* t = transform();
    Vec3 local = math::Quat::Inverse(t->rotation()) * (world - t->position());
    float tanHalf = std::tan(fieldOfView * std::numbers::pi_v<float> / 360.f);
    // Points on the camera plane have no projection; they go to infinity on the side they lie.
    float z = std::abs(local.z) < 1e-20f ? 1e-20f : local.z;
    float x = local.x / (z * tanHalf * aspect());
    float y = local.y / (z * tanHalf);
    // The returned z is the true distance, not the nudged one; it is negative behind the camera,
    // where the division has also mirrored x and y.
    return {(x + 1) * 0.5f, (y + 1) * 0.5f, local.z};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 viewport) const {
    const Transform* t = transform();
    float tanHalf = std::tan(fieldOfView * std::numbers::pi_v<float> / 360.f);
    float z = viewport.z;
    // With a 90 degree field of view, aspect 2 and viewport (1, 0.5, 10), tanHalf is 1 and local
    // is (20, 0, 10).
    Vec3 local{(viewport.x * 2 - 1) * tanHalf * aspect() * z, (viewport.y * 2 - 1) * tanHalf * z,
               z};
    return t->position() + t->rotation() * local;
}

Vec3 Camera::ScreenToViewportPoint(Vec3 screen) const {
    return {screen.x / static_cast<float>(pixelWidth()),
            screen.y / static_cast<float>(pixelHeight()), screen.z};
}

Vec3 Camera::ViewportToScreenPoint(Vec3 viewport) const {
    return {viewport.x * static_cast<float>(pixelWidth()),
            viewport.y * static_cast<float>(pixelHeight()), viewport.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ScreenPointToRay(Vec3 screen) const {
    Vec3 origin = transform()->position();
    // Any positive depth gives the same direction; at 0 every screen point would land on the
    // origin and leave no direction.
    Vec3 through = ScreenToWorldPoint({screen.x, screen.y, 1});
    return {origin, (through - origin).Normalized()};
}

}  // namespace engine

ENGINE_REGISTER_COMPONENT(engine::Camera, engine::Component)
