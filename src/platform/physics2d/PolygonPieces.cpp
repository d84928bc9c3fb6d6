#include "platform/physics2d/PolygonPieces.h"

#include <algorithm>
#include <cmath>

namespace engine {

using math::Vec2;

namespace {

float Orient(Vec2 a, Vec2 b, Vec2 c) {
    return Vec2::Cross(b - a, c - a);
}

// Squared size of the outline's bounding box diagonal: tolerances scale with it.
float SquaredExtent(const std::vector<Vec2>& path) {
    Vec2 lo = path[0], hi = path[0];
    for (Vec2 p : path) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return (hi - lo).SqrLength();
}

// The outline without repeated points (the closing point included), into `out`.
void WithoutRepeats(const std::vector<Vec2>& path, float tolerance, std::vector<Vec2>& out) {
    out.clear();
    for (Vec2 p : path)
        if (out.empty() || (p - out.back()).SqrLength() > tolerance) out.push_back(p);
    while (out.size() > 1 && (out.front() - out.back()).SqrLength() <= tolerance) out.pop_back();
}

bool OnSegment(Vec2 a, Vec2 b, Vec2 p, float slack) {
    return p.x >= std::min(a.x, b.x) - slack && p.x <= std::max(a.x, b.x) + slack &&
           p.y >= std::min(a.y, b.y) - slack && p.y <= std::max(a.y, b.y) + slack;
}

// True when the segments cross or touch; `tol` is the orientation tolerance.
bool SegmentsMeet(Vec2 a, Vec2 b, Vec2 c, Vec2 d, float tol, float slack) {
    float o1 = Orient(a, b, c), o2 = Orient(a, b, d);
    float o3 = Orient(c, d, a), o4 = Orient(c, d, b);
    if (((o1 > tol && o2 < -tol) || (o1 < -tol && o2 > tol)) &&
        ((o3 > tol && o4 < -tol) || (o3 < -tol && o4 > tol)))
        return true;
    return (std::fabs(o1) <= tol && OnSegment(a, b, c, slack)) ||
           (std::fabs(o2) <= tol && OnSegment(a, b, d, slack)) ||
           (std::fabs(o3) <= tol && OnSegment(c, d, a, slack)) ||
           (std::fabs(o4) <= tol && OnSegment(c, d, b, slack));
}

struct Tolerances {
    float point;   // squared distance below which two points are one
    float orient;  // cross products below this are straight
    float slack;   // distance along an axis
    float area;
};

Tolerances TolerancesFor(const std::vector<Vec2>& path) {
    float extent2 = std::max(SquaredExtent(path), 1e-30f);
    return {extent2 * 1e-12f, extent2 * 1e-7f, std::sqrt(extent2) * 1e-6f, extent2 * 1e-6f};
}

bool AllOnOneLine(const std::vector<Vec2>& p, float tol) {
    size_t far = 0;
    for (size_t i = 1; i < p.size(); ++i)
        if ((p[i] - p[0]).SqrLength() > (p[far] - p[0]).SqrLength()) far = i;
    for (Vec2 q : p)
        if (std::fabs(Orient(p[0], p[far], q)) > tol) return false;
    return true;
}

// Where an outline first meets itself: the tip of a spike that doubles back, or edges i and j.
struct Crossing {
    bool spike = false;
    size_t i = 0, j = 0;
};

PathProblem CheckCleaned(const std::vector<Vec2>& p, const Tolerances& tol,
                         Crossing* where = nullptr) {
    size_t n = p.size();
    if (n < 3 || AllOnOneLine(p, tol.orient)) return PathProblem::Degenerate;
    for (size_t i = 0; i < n; ++i) {
        Vec2 a = p[i], b = p[(i + 1) % n], c = p[(i + 2) % n];
        // An edge that doubles straight back over the one before it.
        if (std::fabs(Orient(a, b, c)) <= tol.orient && Vec2::Dot(b - a, c - b) < 0) {
            if (where) *where = {true, (i + 1) % n, 0};
            return PathProblem::SelfCrossing;
        }
    }
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) continue;  // neighbours through the closing edge
            if (SegmentsMeet(p[i], p[i + 1], p[j], p[(j + 1) % n], tol.orient, tol.slack)) {
                if (where) *where = {false, i, j};
                return PathProblem::SelfCrossing;
            }
        }
    }
    if (std::fabs(SignedArea(p)) <= tol.area) return PathProblem::Degenerate;
    return PathProblem::None;
}

bool InsideOrOnTriangle(Vec2 a, Vec2 b, Vec2 c, Vec2 p, float tol) {
    return Orient(a, b, p) >= -tol && Orient(b, c, p) >= -tol && Orient(c, a, p) >= -tol;
}

// A point where segments a-b and c-d meet (they are known to cross or touch).
Vec2 MeetingPoint(Vec2 a, Vec2 b, Vec2 c, Vec2 d, float tol, float slack) {
    float denom = Vec2::Cross(b - a, d - c);
    if (std::fabs(denom) > tol) {
        float t = std::clamp(Vec2::Cross(c - a, d - c) / denom, 0.f, 1.f);
        return a + (b - a) * t;
    }
    // Parallel and touching: an end of one lies on the other.
    if (std::fabs(Orient(a, b, c)) <= tol && OnSegment(a, b, c, slack)) return c;
    if (std::fabs(Orient(a, b, d)) <= tol && OnSegment(a, b, d, slack)) return d;
    return a;
}

using Piece = PolygonSplitter::Piece;  // indices into the cleaned outline, counter-clockwise

Piece Triangle(int a, int b, int c) {
    Piece t;
    t.corner[0] = a;
    t.corner[1] = b;
    t.corner[2] = c;
    t.count = 3;
    return t;
}

// Clips ears off the ring until none is left; false when numerically stuck.
bool EarClip(const std::vector<Vec2>& p, float tol, std::vector<int>& ring,
             std::vector<Piece>& triangles) {
    ring.resize(p.size());
    for (size_t i = 0; i < ring.size(); ++i) ring[i] = static_cast<int>(i);
    triangles.clear();
    while (ring.size() > 3) {
        size_t n = ring.size();
        bool clipped = false;
        for (size_t i = 0; i < n && !clipped; ++i) {
            int ia = ring[(i + n - 1) % n], ib = ring[i], ic = ring[(i + 1) % n];
            Vec2 a = p[ia], b = p[ib], c = p[ic];
            float turn = Orient(a, b, c);
            if (turn <= tol) {
                if (std::fabs(turn) <= tol && Vec2::Dot(b - a, c - b) > 0) {
                    ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));  // straight: drop it
                    clipped = true;
                }
                continue;
            }
            bool blocked = false;
            for (int k : ring) {
                if (k == ia || k == ib || k == ic) continue;
                if (InsideOrOnTriangle(a, b, c, p[k], tol)) {
                    blocked = true;
                    break;
                }
            }
            if (blocked) continue;
            triangles.push_back(Triangle(ia, ib, ic));
            ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
        }
        if (!clipped) return false;
    }
    if (ring.size() == 3 && Orient(p[ring[0]], p[ring[1]], p[ring[2]]) > tol)
        triangles.push_back(Triangle(ring[0], ring[1], ring[2]));
    return true;
}

bool IsConvex(const Piece& piece, const std::vector<Vec2>& p, float tol) {
    int n = piece.count;
    for (int i = 0; i < n; ++i)
        if (Orient(p[piece.corner[i]], p[piece.corner[(i + 1) % n]], p[piece.corner[(i + 2) % n]]) <
            -tol)
            return false;
    return true;
}

// Joins `a` and `b` across an edge they share (u -> v in a, v -> u in b); false when they share
// none. The caller makes sure the result fits.
bool JoinAcrossSharedEdge(const Piece& a, const Piece& b, Piece& joined) {
    int na = a.count, nb = b.count;
    for (int i = 0; i < na; ++i) {
        int u = a.corner[i], v = a.corner[(i + 1) % na];
        for (int j = 0; j < nb; ++j) {
            if (b.corner[j] != v || b.corner[(j + 1) % nb] != u) continue;
            joined.count = 0;
            for (int k = 0; k < na; ++k) joined.corner[joined.count++] = a.corner[(i + 1 + k) % na];
            for (int k = 2; k < nb; ++k) joined.corner[joined.count++] = b.corner[(j + k) % nb];
            return true;
        }
    }
    return false;
}

// Greedily merges neighbouring pieces while the result stays convex and small enough.
void MergePieces(std::vector<Piece>& pieces, const std::vector<Vec2>& p, int maxVertices,
                 float tol) {
    bool merged = true;
    Piece joined;
    while (merged) {
        merged = false;
        for (size_t i = 0; i < pieces.size() && !merged; ++i) {
            for (size_t j = i + 1; j < pieces.size() && !merged; ++j) {
                if (pieces[i].count + pieces[j].count - 2 > maxVertices) continue;
                if (!JoinAcrossSharedEdge(pieces[i], pieces[j], joined) ||
                    !IsConvex(joined, p, tol))
                    continue;
                pieces[i] = joined;
                pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(j));
                merged = true;
            }
        }
    }
}

}  // namespace

const char* DescribePathProblem(PathProblem problem) {
    switch (problem) {
        case PathProblem::None:
            return "is fine";
        case PathProblem::TooFewPoints:
            return "has fewer than 3 points";
        case PathProblem::NotFinite:
            return "has a point that is not a finite number";
        case PathProblem::Degenerate:
            return "encloses no area";
        case PathProblem::SelfCrossing:
            return "crosses itself";
    }
    return "is unusable";
}

float SignedArea(const std::vector<Vec2>& path) {
    double twice = 0;
    for (size_t i = 0, n = path.size(); i < n; ++i)
        twice += Vec2::Cross(path[i], path[(i + 1) % n]);
    return static_cast<float>(twice * 0.5);
}

PathProblem PolygonSplitter::Check(const std::vector<Vec2>& path) {
    if (path.size() < 3) return PathProblem::TooFewPoints;
    for (Vec2 v : path)
        if (!std::isfinite(v.x) || !std::isfinite(v.y)) return PathProblem::NotFinite;
    Tolerances tol = TolerancesFor(path);
    WithoutRepeats(path, tol.point, cleaned_);
    return CheckCleaned(cleaned_, tol);
}

void PolygonSplitter::AppendPieces(int maxVertices, float tol, ConvexPieces& out) {
    if (SignedArea(cleaned_) < 0) std::reverse(cleaned_.begin(), cleaned_.end());
    if (!EarClip(cleaned_, tol, ring_, pieces_)) return;
    MergePieces(pieces_, cleaned_, maxVertices, tol);
    for (const Piece& piece : pieces_) {
        for (int k = 0; k < piece.count; ++k) out.corners.push_back(cleaned_[piece.corner[k]]);
        out.sizes.push_back(piece.count);
    }
}

void PolygonSplitter::PushLoop(const Vec2* start, size_t from, size_t count) {
    size_t n = cleaned_.size();
    if (start) loops_.push_back(*start);
    for (size_t k = 0; k < count; ++k) loops_.push_back(cleaned_[(from + k) % n]);
    loopSizes_.push_back(static_cast<int>(count + (start ? 1 : 0)));
}

PathProblem PolygonSplitter::Split(const std::vector<Vec2>& path, int maxVertices,
                                   ConvexPieces& out, CrossingPaths crossing) {
    out.clear();
    PathProblem problem = Check(path);
    bool splitLoops =
        problem == PathProblem::SelfCrossing && crossing == CrossingPaths::SplitIntoLoops;
    if (problem != PathProblem::None && !splitLoops) return problem;
    maxVertices = std::clamp(maxVertices, 3, kMaxCorners);
    Tolerances tol = TolerancesFor(path);
    if (problem == PathProblem::None) {
        AppendPieces(maxVertices, tol.orient, out);
        return PathProblem::None;
    }
    // Cut the outline where it meets itself into smaller loops until each one is simple; every
    // loop is solid. Loops shrink with every cut, so this ends.
    loops_.clear();
    loopSizes_.clear();
    // Room for the loops a folded outline is usually cut into, so that one folded a little more
    // than the last does not make the buffers grow again.
    loops_.reserve(3 * cleaned_.size() + 8);
    loop_.reserve(cleaned_.size() + 2);
    loopSizes_.reserve(cleaned_.size() + 2);
    PushLoop(nullptr, 0, cleaned_.size());
    while (!loopSizes_.empty()) {
        size_t n = static_cast<size_t>(loopSizes_.back());
        loopSizes_.pop_back();
        loop_.assign(loops_.end() - static_cast<std::ptrdiff_t>(n), loops_.end());
        loops_.resize(loops_.size() - n);
        WithoutRepeats(loop_, tol.point, cleaned_);
        Crossing at;
        PathProblem p = CheckCleaned(cleaned_, tol, &at);
        if (p == PathProblem::None) {
            AppendPieces(maxVertices, tol.orient, out);
        } else if (p == PathProblem::SelfCrossing && at.spike) {
            // The loop without the spike's tip.
            PushLoop(nullptr, (at.i + 1) % cleaned_.size(), cleaned_.size() - 1);
        } else if (p == PathProblem::SelfCrossing) {
            size_t m = cleaned_.size(), i = at.i, j = at.j;
            Vec2 x = MeetingPoint(cleaned_[i], cleaned_[i + 1], cleaned_[j], cleaned_[(j + 1) % m],
                                  tol.orient, tol.slack);
            PushLoop(&x, i + 1, j - i);
            PushLoop(&x, (j + 1) % m, m - (j - i));
        }
        // A loop without area (a sliver between two cuts) gives nothing.
    }
    return out.empty() ? PathProblem::SelfCrossing : PathProblem::None;
}

PathProblem CheckPolygonPath(const std::vector<Vec2>& path) {
    return PolygonSplitter().Check(path);
}

std::vector<std::vector<Vec2>> SplitIntoConvexPieces(const std::vector<Vec2>& path,
                                                     int maxVertices) {
    if (maxVertices < 3) return {};
    ConvexPieces pieces;
    PolygonSplitter().Split(path, maxVertices, pieces, CrossingPaths::Refuse);
    std::vector<std::vector<Vec2>> out;
    size_t at = 0;
    for (int size : pieces.sizes) {
        auto first = pieces.corners.begin() + static_cast<std::ptrdiff_t>(at);
        out.emplace_back(first, first + size);
        at += static_cast<size_t>(size);
    }
    return out;
}

}  // namespace engine
