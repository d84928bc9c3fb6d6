/*
 * Supplies a single circle to the 2D collider base and refits it when a valid new radius is set.
 */
#include "platform/physics2d/CircleCollider2D.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/serialize/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(engine::CircleCollider2D, engine::Collider2D)

namespace engine {

void CircleCollider2D::Reflect(Reflector<CircleCollider2D>& r) {
    r.Field("radius", &CircleCollider2D::radius_);
}

void CircleCollider2D::SetRadius(float radius) {
    // The negated test catches NaN as well as zero and negatives; the old radius then stays and
    // nothing is rebuilt.
    if (!(radius > 0) || !std::isfinite(radius)) {
        Log::Warning("{}: radius {} is not a positive number; keeping {}", Describe(), radius,
                     radius_);
        return;
    }
    radius_ = radius;
    Refit();
}

void CircleCollider2D::CollectShapes(ColliderShapes2D& out) const {
    out.circles.push_back({offset(), radius_});
}

}  // namespace engine
