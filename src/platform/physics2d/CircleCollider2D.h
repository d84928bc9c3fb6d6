#pragma once

#include "platform/physics2d/Collider2D.h"

namespace engine {

/// A disc; its radius grows with the larger of the transform's x and y scale.
class CircleCollider2D final : public Collider2D {
public:
    float radius() const { return radius_; }
    void SetRadius(float radius);

    static void Reflect(Reflector<CircleCollider2D>& r);

protected:
    void CollectShapes(ColliderShapes2D& out) const override;

private:
    float radius_ = 0.5f;
};

}  // namespace engine
