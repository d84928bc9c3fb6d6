/*
 * Answers a callback's questions about the other party, computing contact points on demand from
 * the step's snapshot instead of storing them.
 */
#include "platform/physics2d/Collision2D.h"

#include "platform/physics2d/Collider2D.h"
#include "platform/physics2d/World2D.h"

namespace engine {

GameObject* Collision2D::gameObject() const {
    return collider_ ? collider_->gameObject() : nullptr;
}

Transform* Collision2D::transform() const {
    return collider_ ? collider_->transform() : nullptr;
}

int Collision2D::contactCount() const {
    return snapshot_ ? snapshot_->manifold.pointCount : 0;
}

ContactPoint2D Collision2D::GetContact(int index) const {
    // Without a snapshot the count is 0, so this test also guards the dereference below.
    if (index < 0 || index >= contactCount()) return {};
    const physics2d::ContactSnapshot& s = *snapshot_;
    b2WorldManifold world;
    world.Initialize(&s.manifold, s.xfA, s.radiusA, s.xfB, s.radiusB);
    // Box2D's normal points from fixture A to fixture B; ours towards the receiver.
    bool receiverIsA = receiverIsFirst_ == s.firstIsFixtureA;
    // Example: the receiver is the snapshot's second shape and the first is not fixture A (false
    // == false), so the receiver is A and the normal is flipped.
    b2Vec2 normal = receiverIsA ? -world.normal : world.normal;
    return {physics2d::FromB2(world.points[index]), physics2d::FromB2(normal),
            world.separations[index]};
}

}  // namespace engine
