#pragma once

#include "platform/physics2d/Collider2D.h"

namespace engine {

/// A rectangle of `size` centred on the offset, turned and scaled with its transform.
class BoxCollider2D final : public Collider2D {
public:
    math::Vec2 size() const { return size_; }
    void SetSize(math::Vec2 size);

    static void Reflect(Reflector<BoxCollider2D>& r);

protected:
    void CollectShapes(ColliderShapes2D& out) const override;

private:
    math::Vec2 size_{1, 1};
};

}  // namespace engine
