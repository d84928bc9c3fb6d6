#pragma once

#include <vector>

#include "platform/physics2d/Collider2D.h"
#include "platform/physics2d/PolygonPieces.h"

namespace engine {

/// Solid outlines, one per path; each path closes from its last point back to its first and may
/// be concave (it is split into convex pieces). A path that crosses itself (a body folded over
/// itself for a moment) is cut into loops where it meets itself, each solid. Paths stay what they
/// were when a new one is refused, so a collider never loses a shape it had.
class PolygonCollider2D final : public Collider2D {
public:
    int pathCount() const { return static_cast<int>(paths_.size()); }
    /// Adds empty paths or drops the last ones.
    void SetPathCount(int count);
    /// Path `index`, or an empty list when there is none.
    const std::vector<math::Vec2>& GetPath(int index) const;
    /// Replaces path `index` (adding paths up to it). Fewer than 3 points, a point that is not
    /// finite, no area or a piece 2D physics cannot build: refused with a warning, false.
    bool SetPath(int index, const std::vector<math::Vec2>& points);
    const std::vector<math::Vec2>& points() const { return GetPath(0); }
    bool SetPoints(const std::vector<math::Vec2>& points) { return SetPath(0, points); }
    int GetTotalPointCount() const;

    static void Reflect(Reflector<PolygonCollider2D>& r);

protected:
    void CollectShapes(ColliderShapes2D& out) const override;

private:
    void SplitAllPaths() const;
    bool SplitPath(size_t index, ConvexPieces& out) const;
    void AddPieces(const ConvexPieces& pieces, ColliderShapes2D& out) const;

    std::vector<std::vector<math::Vec2>> paths_;
    // Convex pieces of each path, made when first needed (paths may come from a template).
    mutable std::vector<ConvexPieces> pieces_;
    mutable bool split_ = false;
    // Kept between replacements so that a path rebuilt often allocates nothing here.
    mutable PolygonSplitter splitter_;
    ConvexPieces newPieces_;
    ColliderShapes2D checked_;  // a new path's pieces as the 2D world would place them
};

}  // namespace engine
