/*
 * Supplies a rectangle to the 2D collider base as one four-cornered polygon around the offset. A
 * new size is checked before it is stored, then the base refits the shapes.
 */
#include "platform/physics2d/BoxCollider2D.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/serialize/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(engine::BoxCollider2D, engine::Collider2D)

namespace engine {

void BoxCollider2D::Reflect(Reflector<BoxCollider2D>& r) {
    r.Field("size", &BoxCollider2D::size_);
}

using math::Vec2;

void BoxCollider2D::SetSize(Vec2 size) {
    // Negated comparisons also reject NaN, which fails every ordering test; infinity passes them
    // and needs isfinite.
    if (!(size.x > 0) || !(size.y > 0) || !std::isfinite(size.x) || !std::isfinite(size.y)) {
        Log::Warning("{}: size ({}, {}) is not positive; keeping ({}, {})", Describe(), size.x,
                     size.y, size_.x, size_.y);
        return;
    }
    size_ = size;
    Refit();
}

void BoxCollider2D::CollectShapes(ColliderShapes2D& out) const {
    Vec2 h = size_ * 0.5f, c = offset();
    // Counterclockwise from the lower left: size (2, 1) at offset (0, 0) gives (-1, -0.5), (1,
    // -0.5), (1, 0.5), (-1, 0.5).
    const Vec2 corners[] = {c + Vec2{-h.x, -h.y}, c + Vec2{h.x, -h.y}, c + Vec2{h.x, h.y},
                            c + Vec2{-h.x, h.y}};
    out.AddPolygon(corners, 4);
}

}  // namespace engine
