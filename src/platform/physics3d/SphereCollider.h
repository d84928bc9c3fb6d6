#pragma once

#include "platform/physics3d/Collider.h"

namespace engine {

/// A ball; its radius grows with the largest of the transform's scales.
class SphereCollider final : public Collider {
public:
    math::Vec3 center() const { return center_; }
    float radius() const { return radius_; }
    void SetRadius(float radius);

    static void Reflect(Reflector<SphereCollider>& r);

protected:
    ColliderShape Shape() const override;

private:
    math::Vec3 center_;
    float radius_ = 0.5f;
};

}  // namespace engine
