#pragma once

#include <vector>

#include "humans/ColliderPointReceiver.h"
#include "humans/HumanBase.h"
#include "math/Vec2.h"
#include "math/Vec3.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/physics2d/PolygonCollider2D.h"
#include "platform/serialize/ReflectFwd.h"

/// The character's 2D outline: its points follow the 3D ragdoll's sender points every physics
/// step, and the polygon collider is rebuilt from them at an interval, so balls bounce off the
/// moving body. A ball touching it makes the character react to the hit.
class RagdollDynamicCollider2D : public engine::Component {
public:
    engine::Ref<engine::PolygonCollider2D> collider2D;
    /// The outline points in path order; each carries a ColliderPointReceiver.
    std::vector<engine::Ref<engine::Transform>> polygonPoints;
    engine::Ref<HumanBase> human;
    float colliderUpdateInterval = 0.1f;
    /// A rebuild is skipped while no point has moved further than this (in the collider's own
    /// units) from where the last rebuild put it; 0 rebuilds every time.
    float rebuildTolerance = 0.005f;

    virtual void ManualStart();
    virtual void ManualUpdate();
    virtual void ManualFixedUpdate();

    const std::vector<engine::Ref<ColliderPointReceiver>>& PointReceivers() const {
        return pointReceivers;
    }

    void Start() override { ManualStart(); }
    void Update() override { ManualUpdate(); }
    void FixedUpdate() override { ManualFixedUpdate(); }
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;

    static void Reflect(engine::Reflector<RagdollDynamicCollider2D>& r);

private:
    void UpdateColliderPoints();
    bool WithinTolerance(const std::vector<math::Vec2>& built) const;
    void WarnAboutSetup() const;

    std::vector<engine::Ref<ColliderPointReceiver>> pointReceivers;
    float timer = 0;
    struct LiveReceiver {
        ColliderPointType type;
        engine::Transform* transform;
        const engine::Transform* parent;
    };
    std::vector<LiveReceiver> liveReceivers_;  // scratch of one physics step
    std::vector<math::Vec2> outline_;          // the points of a rebuild, kept between them

    // World points into a transform's parent frame and back, through the parent's placement
    // alone: the points moved one after another need no placement of their own worked out.
    struct WorldToParent {
        static math::Vec3 Map(const engine::Transform* parent, math::Vec3 world);
        /// Where a transform under `parent` is in the world, the same to the bit as position().
        static math::Vec3 WorldPosition(const engine::Transform& child,
                                        const engine::Transform* parent);
    };
};
