/*
 * Gives the convex hull shape of a mesh collider, from its own points or else from a mesh. Points
 * set by script are checked before they replace the old ones, and Shape checks whatever it ends up
 * with again, since reflection can fill points_ without passing through SetPoints.
 */
#include "platform/physics3d/MeshCollider.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/MeshFilter.h"
#include "platform/serialize/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(engine::MeshCollider, engine::Collider)

namespace engine {

using math::Vec3;

namespace {

// Whether the points span some volume: not all on one point, line or plane.
bool SpansVolume(const std::vector<Vec3>& points) {
    if (points.size() < 4) return false;
    Vec3 a = points[0];
    size_t far = 0;
    // The point furthest from the first gives the longest base line, which makes the later tests
    // steadier than a short one would.
    for (size_t i = 1; i < points.size(); ++i)
        if ((points[i] - a).SqrLength() > (points[far] - a).SqrLength()) far = i;
    Vec3 ab = points[far] - a;
    Vec3 normal;
    // The largest cross product belongs to the point furthest off that line; it serves as the
    // normal of the plane tested below.
    for (Vec3 p : points) {
        Vec3 n = Vec3::Cross(ab, p - a);
        if (n.SqrLength() > normal.SqrLength()) normal = n;
    }
    float scale = ab.SqrLength();
    // Both tolerances scale with the base line: a point must lie more than a millionth of its
    // length off the line, and then off the plane. For a line of 10 units that is 0.00001.
    // Coinciding points give 0 <= 0 and fail here.
    if (normal.SqrLength() <= 1e-12f * scale * scale) return false;
    for (Vec3 p : points)
        if (std::fabs(Vec3::Dot(normal, p - a)) > 1e-6f * std::sqrt(normal.SqrLength() * scale))
            return true;
    return false;
}

}  // namespace

MeshCollider::~MeshCollider() = default;

void MeshCollider::Reflect(Reflector<MeshCollider>& r) {
    r.Field("points", &MeshCollider::points_).Field("sharedMesh", &MeshCollider::mesh_);
}

void MeshCollider::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
    mesh_ = std::move(mesh);
    Refit();
}

bool MeshCollider::SetPoints(std::vector<Vec3> points) {
    bool finite = true;
    for (Vec3 p : points)
        finite = finite && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    if (!finite || !SpansVolume(points)) {
        Log::Warning("{}: {} points {}; keeping the hull it had", Describe(), points.size(),
                     finite ? "that do not span a volume" : "with some not finite");
        return false;
    }
    points_ = std::move(points);
    Refit();
    return true;
}

ColliderShape MeshCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::ConvexHull;
    s.points = points_;
    // Own points win over mesh_, and mesh_ over the MeshFilter's mesh, which is looked up only
    // when mesh_ is null.
    if (s.points.empty()) {
        const Mesh* mesh = mesh_.get();
        if (!mesh) {
            if (const auto* filter = GetComponent<MeshFilter>()) mesh = filter->sharedMesh().get();
        }
        if (mesh) s.points = mesh->vertices();
    }
    if (!SpansVolume(s.points)) {
        Log::Warning("{}: no mesh points that span a volume; it stays without a shape", Describe());
        s.kind = ColliderShape::Kind::None;
    }
    return s;
}

}  // namespace engine
