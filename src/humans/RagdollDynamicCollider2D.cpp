/*
 * Keeps a polygon collider in the shape of a moving body. At start the outline points are paired
 * with their receivers; each physics step moves the receivers to the senders of the same type, and
 * the frame update turns the points' world positions into the collider's space and sets them as
 * its path. ManualStart has to run first: until then there are no receivers, so the points do not
 * follow. Physics steps and rebuilds share no data but the transforms of the points.
 */
#include "humans/RagdollDynamicCollider2D.h"

#include <string>

#include "balls/BallBase.h"
#include "math/Mat4.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics2d/Collision2D.h"
#include "platform/serialize/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(RagdollDynamicCollider2D, engine::Component)

using engine::Transform;
using math::Vec2;
using math::Vec3;

namespace {
// Fewer points enclose no area.
constexpr size_t kMinPoints = 3;
}

void RagdollDynamicCollider2D::Reflect(engine::Reflector<RagdollDynamicCollider2D>& r) {
    r.Field("collider2D", &RagdollDynamicCollider2D::collider2D)
        .Field("polygonPoints", &RagdollDynamicCollider2D::polygonPoints)
        .Field("human", &RagdollDynamicCollider2D::human)
        .Field("colliderUpdateInterval", &RagdollDynamicCollider2D::colliderUpdateInterval)
        .Field("rebuildTolerance", &RagdollDynamicCollider2D::rebuildTolerance);
}

void RagdollDynamicCollider2D::ManualStart() {
    // A template may leave the collider empty: the one on this object is meant.
    if (!collider2D) collider2D = GetComponent<engine::PolygonCollider2D>();
    pointReceivers.clear();
    pointReceivers.reserve(polygonPoints.size());
    liveReceivers_.reserve(polygonPoints.size());
    // Null entries are kept so that pointReceivers[i] belongs to polygonPoints[i]; WarnAboutSetup
    // reads both lists by one index.
    for (const engine::Ref<Transform>& point : polygonPoints) {
        Transform* t = point.get();
        pointReceivers.emplace_back(t ? t->gameObject()->GetComponent<ColliderPointReceiver>()
                                      : nullptr);
    }
    WarnAboutSetup();
}

// Only reports. The later steps test for a missing collider, character or receiver themselves, so
// the component keeps running with a partial setup.
void RagdollDynamicCollider2D::WarnAboutSetup() const {
    if (!collider2D)
        engine::Log::Warning(
            "RagdollDynamicCollider2D \"{}\": no PolygonCollider2D to rebuild; the outline stays "
            "as it is",
            name());
    if (!human)
        engine::Log::Warning(
            "RagdollDynamicCollider2D \"{}\": no character set; the outline does not follow it "
            "and hits are not reported",
            name());
    if (polygonPoints.size() < kMinPoints)
        engine::Log::Warning(
            "RagdollDynamicCollider2D \"{}\": {} outline points, at least {} are needed; the "
            "collider keeps the shape it has",
            name(), polygonPoints.size(), kMinPoints);
    std::string unmatched;
    for (size_t i = 0; i < polygonPoints.size(); ++i) {
        if (!polygonPoints[i] || pointReceivers[i]) continue;
        unmatched += unmatched.empty() ? "" : ", ";
        unmatched += fmt::format("{} (\"{}\")", i, polygonPoints[i]->name());
    }
    if (!unmatched.empty())
        engine::Log::Warning(
            "RagdollDynamicCollider2D \"{}\": outline points without a ColliderPointReceiver "
            "stay where they are: {}",
            name(), unmatched);
}

void RagdollDynamicCollider2D::ManualFixedUpdate() {
    // Read every step: the character collects its senders when it starts, which may be later.
    const HumanBase* character = human.get();
    if (!character) return;
    // The receivers alive this step, looked up once rather than once per sender.
    liveReceivers_.clear();
    for (const engine::Ref<ColliderPointReceiver>& receiver : pointReceivers)
        if (ColliderPointReceiver* r = receiver.get()) {
            Transform* t = r->transform();
            // Raw pointers, meant for this step only: the list is refilled from the references at
            // the next one.
            liveReceivers_.push_back({r->RagdollPointType(), t, t->parent()});
        }
    for (const engine::Ref<ColliderPointSender>& sender : character->ColliderPointSenders()) {
        const ColliderPointSender* s = sender.get();
        if (!s) continue;
        ColliderPointType type = s->RagdollPointType();
        const Transform* t = s->transform();
        Vec3 followed = WorldToParent::WorldPosition(*t, t->parent());
        for (const LiveReceiver& r : liveReceivers_) {
            // Several receivers of one type all follow the sender; where two senders share a type,
            // the later one in the list decides.
            if (r.type != type) continue;
            // Only x and y follow: the outline keeps its own depth.
            Vec3 world{followed.x, followed.y,
                       WorldToParent::WorldPosition(*r.transform, r.parent).z};
            // For a parent at x = 2, unrotated and unscaled, a followed x of 5 becomes a local x
            // of 3.
            r.transform->SetLocalPosition(WorldToParent::Map(r.parent, world));
        }
    }
}

// Without a parent, local and world coordinates are the same, so the point passes through
// unchanged.
Vec3 RagdollDynamicCollider2D::WorldToParent::Map(const Transform* parent, Vec3 world) {
    // The points share a parent, which keeps its inverse while it stays put.
    return parent ? parent->worldToLocalMatrix().MultiplyPoint3x4(world) : world;
}

Vec3 RagdollDynamicCollider2D::WorldToParent::WorldPosition(const Transform& child,
                                                            const Transform* parent) {
    const Vec3 local = child.localPosition();
    if (!parent) return local;
    // Summed in the order of the transform's own matrix product, so the point is the same.
    const math::Mat4& m = parent->localToWorldMatrix();
    // Float addition depends on its order, so regrouping these sums could change the last bits of
    // the result.
    auto row = [&](int r) {
        float sum = 0;
        sum += m.at(r, 0) * local.x;
        sum += m.at(r, 1) * local.y;
        sum += m.at(r, 2) * local.z;
        sum += m.at(r, 3);
        return sum;
    };
    return {row(0), row(1), row(2)};
}

void RagdollDynamicCollider2D::ManualUpdate() {
    // A press rebuilds at once so an aim starts against the body as it is now.
    if (engine::Input::PointerPressedThisFrame()) UpdateColliderPoints();
    timer += engine::Time::deltaTime();
    // The excess is dropped, not carried over: at an interval of 0.1 and frames of 0.04, a rebuild
    // comes every third frame, at 0.12. A rebuild by press leaves the timer running.
    if (timer >= colliderUpdateInterval) {
        UpdateColliderPoints();
        timer = 0;
    }
}

void RagdollDynamicCollider2D::UpdateColliderPoints() {
    engine::PolygonCollider2D* collider = collider2D.get();
    if (!collider || polygonPoints.size() < kMinPoints) return;
    // Inverted once for the whole outline, since the collider's path is in its own local space.
    const math::Mat4 toSpace = collider->transform()->localToWorldMatrix().Inverse();
    outline_.assign(polygonPoints.size(), Vec2{});
    for (size_t i = 0; i < polygonPoints.size(); ++i) {
        const Transform* point = polygonPoints[i].get();
        if (!point) {
            engine::Log::Warning("参照ポイント {0} がnullです。", i);
            continue;
        }
        Vec3 local = toSpace.MultiplyPoint3x4(point->position());
        outline_[i] = {local.x, local.y};
    }
    // Compared with the path the collider holds, not with the last frame's points, so slow drift
    // adds up until it passes the tolerance.
    if (WithinTolerance(collider->GetPath(0))) return;  // the same shape, as far as play can tell
    collider->SetPath(0, outline_);
}

// A tolerance of 0 or a changed point count always answers false, which forces the rebuild.
bool RagdollDynamicCollider2D::WithinTolerance(const std::vector<Vec2>& built) const {
    if (!(rebuildTolerance > 0) || built.size() != outline_.size()) return false;
    // Squared to spare a root per point: 0.005 gives 0.000025, so a shift of (0.003, 0.003),
    // 0.000018, is within it and (0.004, 0.004), 0.000032, is not.
    const float limit = rebuildTolerance * rebuildTolerance;
    for (size_t i = 0; i < built.size(); ++i)
        if (!((outline_[i] - built[i]).SqrLength() <= limit)) return false;
    return true;
}

void RagdollDynamicCollider2D::OnCollisionEnter2D(const engine::Collision2D& collision) {
    engine::GameObject* other = collision.gameObject();
    // The BallBase must sit on the colliding object itself; contacts with anything else cause no
    // reaction.
    if (!other || !other->GetComponent<BallBase>()) return;
    if (HumanBase* character = human.get()) character->DamagedReaction();
}
