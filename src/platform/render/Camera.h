#pragma once

#include "math/ColorRGBA.h"
#include "math/Mat4.h"
#include "math/Vec3.h"
#include "platform/core/Component.h"
#include "platform/serialize/EnumNames.h"
#include "platform/serialize/ReflectFwd.h"

namespace engine {

using math::ColorRGBA;
using math::Vec3;

/// What a camera draws before the scene: a vertical gradient, one colour, or nothing (keeps
/// what an earlier camera drew).
enum class CameraClear : uint8_t { Gradient, SolidColor, DepthOnly };

struct Ray {
    Vec3 origin;
    Vec3 direction;  // unit length
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

/// A perspective camera looking along its transform's forward (+z). Screen points are in
/// pixels with the origin at the bottom left and z the distance in front of the camera in world
/// units; viewport points run 0..1 instead of pixels. Scale of the camera's transform is ignored.
class Camera : public Component {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    /// Cameras draw in ascending depth.
    float depth = 0;
    /// Marks the camera Main() returns (the first enabled one so marked).
    bool isMain = true;
    CameraClear clearFlags = CameraClear::Gradient;
    ColorRGBA backgroundColor = ColorRGBA::Bytes(158, 214, 255);    // bottom of the gradient
    ColorRGBA backgroundTopColor = ColorRGBA::Bytes(92, 160, 246);  // top of the gradient

    static void Reflect(Reflector<Camera>& r);

    /// The enabled camera marked main, or null.
    static Camera* Main();

    /// Width over height: the screen's unless set.
    float aspect() const;
    void SetAspect(float aspect) { aspectOverride_ = aspect; }
    void ResetAspect() { aspectOverride_ = 0; }
    int pixelWidth() const;
    int pixelHeight() const;

    /// Camera space from world space: x right, y up, +z forward, in world units.
    math::Mat4 worldToCameraMatrix() const;
    /// GL clip space from camera space.
    math::Mat4 projectionMatrix() const;

    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 WorldToViewportPoint(Vec3 world) const;
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;
    Vec3 ScreenToViewportPoint(Vec3 screen) const;
    Vec3 ViewportToScreenPoint(Vec3 viewport) const;
    /// The ray from the camera through a screen point.
    Ray ScreenPointToRay(Vec3 screen) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    float aspectOverride_ = 0;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::CameraClear, {engine::CameraClear::Gradient, "Gradient"},
                  {engine::CameraClear::SolidColor, "SolidColor"},
                  {engine::CameraClear::DepthOnly, "DepthOnly"});
