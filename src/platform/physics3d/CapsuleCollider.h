#pragma once

#include "platform/physics3d/Collider.h"

namespace engine {

/// A capsule along `direction` (0 x, 1 y, 2 z); `height` runs from end to end.
class CapsuleCollider final : public Collider {
public:
    math::Vec3 center() const { return center_; }
    float radius() const { return radius_; }
    void SetRadius(float radius);
    float height() const { return height_; }
    void SetHeight(float height);
    int direction() const { return direction_; }
    void SetDirection(int axis);

    static void Reflect(Reflector<CapsuleCollider>& r);

protected:
    ColliderShape Shape() const override;

private:
    math::Vec3 center_;
    float radius_ = 0.5f;
    float height_ = 2;
    int direction_ = 1;
};

}  // namespace engine
