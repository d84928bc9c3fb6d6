/*
 * Cuts outlines into convex polygons within Box2D's corner limit and keeps both forms side by
 * side: pieces_[i] belongs to paths_[i]. SplitAllPaths does this once for the paths already held,
 * when they are first needed, and leaves a bad one without pieces. SetPath instead tests a new
 * path completely before changing either list. CollectShapes then hands on the pieces, shifted by
 * the offset.
 */
#include "platform/physics2d/PolygonCollider2D.h"

#include <box2d/b2_settings.h>

#include "platform/core/Log.h"
#include "platform/physics2d/PolygonPieces.h"
#include "platform/serialize/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(engine::PolygonCollider2D, engine::Collider2D)

namespace engine {

void PolygonCollider2D::Reflect(Reflector<PolygonCollider2D>& r) {
    r.Field("paths", &PolygonCollider2D::paths_);
}

using math::Vec2;

void PolygonCollider2D::SetPathCount(int count) {
    if (count < 0) count = 0;
    // Comes before the resize, so that paths added below, still empty, are not split and warned
    // about.
    SplitAllPaths();
    paths_.resize(static_cast<size_t>(count));
    pieces_.resize(static_cast<size_t>(count));
    Refit();
}

const std::vector<Vec2>& PolygonCollider2D::GetPath(int index) const {
    static const std::vector<Vec2> none;
    return index >= 0 && index < pathCount() ? paths_[static_cast<size_t>(index)] : none;
}

bool PolygonCollider2D::SplitPath(size_t index, ConvexPieces& out) const {
    PathProblem problem =
        splitter_.Split(paths_[index], b2_maxPolygonVertices, out, CrossingPaths::SplitIntoLoops);
    if (problem == PathProblem::None) {
        if (!out.empty()) return true;
        problem = PathProblem::Degenerate;
    }
    Log::Warning("{}: path {} {}", Describe(), index, DescribePathProblem(problem));
    return false;
}

void PolygonCollider2D::AddPieces(const ConvexPieces& pieces, ColliderShapes2D& out) const {
    Vec2 shift = offset();
    const Vec2* corner = pieces.corners.data();
    // Corners lie end to end: sizes 4 and 3 take corners 0 to 3, then 4 to 6.
    for (int size : pieces.sizes) {
        out.AddPolygon(corner, size, shift);
        corner += size;
    }
}

void PolygonCollider2D::SplitAllPaths() const {
    if (split_) return;
    // Set even if a path proves bad, so its warning comes once and not at every collection.
    split_ = true;
    pieces_.assign(paths_.size(), {});
    for (size_t i = 0; i < paths_.size(); ++i)
        if (!SplitPath(i, pieces_[i])) pieces_[i].clear();
}

bool PolygonCollider2D::SetPath(int index, const std::vector<Vec2>& points) {
    if (index < 0) {
        Log::Warning("{}: there is no path {}", Describe(), index);
        return false;
    }
    // Splits into a spare buffer, leaving pieces_ untouched until the path is accepted.
    PathProblem problem =
        splitter_.Split(points, b2_maxPolygonVertices, newPieces_, CrossingPaths::SplitIntoLoops);
    if (problem == PathProblem::None && newPieces_.empty()) problem = PathProblem::Degenerate;
    if (problem != PathProblem::None) {
        Log::Warning("{}: new path {} {} ({} points); keeping the shape it had", Describe(), index,
                     DescribePathProblem(problem), points.size());
        return false;
    }
    checked_.clear();
    AddPieces(newPieces_, checked_);
    if (!PolygonsBuildable(checked_)) {
        Log::Warning(
            "{}: new path {} has a piece with corners nearly in line, which 2D physics cannot "
            "build ({} points); keeping the shape it had",
            Describe(), index, points.size());
        return false;
    }
    // Must run before the new path is stored: run later, from Refit, it would reassign pieces_ and
    // split the new path again.
    SplitAllPaths();
    size_t i = static_cast<size_t>(index);
    // Setting path 4 when there are 2 grows both lists to 5; paths 2 and 3 stay empty and add no
    // shapes.
    if (i >= paths_.size()) {
        paths_.resize(i + 1);
        pieces_.resize(i + 1);
    }
    paths_[i] = points;  // into the path's own buffer: a path replaced often allocates nothing
    std::swap(pieces_[i], newPieces_);  // the old pieces' buffers serve the next replacement
    Refit();
    return true;
}

int PolygonCollider2D::GetTotalPointCount() const {
    size_t n = 0;
    for (const auto& p : paths_) n += p.size();
    return static_cast<int>(n);
}

void PolygonCollider2D::CollectShapes(ColliderShapes2D& out) const {
    SplitAllPaths();
    for (const ConvexPieces& pieces : pieces_) AddPieces(pieces, out);
}

}  // namespace engine
