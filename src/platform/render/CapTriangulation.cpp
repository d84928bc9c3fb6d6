#include "platform/render/CapTriangulation.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

using math::Vec2;

namespace {

// A vertex of a polygon being clipped: its point and its index among all the loops' points.
struct Corner {
    Vec2 p;
    uint32_t index;
};
using Polygon = std::vector<Corner>;

float SignedArea(const Polygon& poly) {
    double sum = 0;
    for (size_t i = 0, n = poly.size(); i < n; ++i)
        sum += Vec2::Cross(poly[i].p, poly[(i + 1) % n].p);
    return static_cast<float>(sum * 0.5);
}

bool Contains(const Polygon& poly, Vec2 q) {
    bool inside = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        Vec2 a = poly[i].p, b = poly[j].p;
        if ((a.y > q.y) != (b.y > q.y) && q.x < (b.x - a.x) * (q.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

float Turn(Vec2 a, Vec2 b, Vec2 c) {
    return Vec2::Cross(b - a, c - a);
}

bool InTriangle(Vec2 q, Vec2 a, Vec2 b, Vec2 c) {
    return Turn(a, b, q) >= 0 && Turn(b, c, q) >= 0 && Turn(c, a, q) >= 0;
}

size_t Rightmost(const Polygon& poly) {
    size_t best = 0;
    for (size_t i = 1; i < poly.size(); ++i)
        if (poly[i].p.x > poly[best].p.x) best = i;
    return best;
}

// The vertex of `outer` that the hole's rightmost vertex `m` sees: the nearer end of the first
// edge a ray to +x meets, unless a reflex vertex inside that sight line is closer in angle.
size_t VisibleVertex(const Polygon& outer, Vec2 m) {
    float nearest = std::numeric_limits<float>::max();
    size_t candidate = SIZE_MAX;
    Vec2 hit;
    for (size_t i = 0, n = outer.size(); i < n; ++i) {
        Vec2 a = outer[i].p, b = outer[(i + 1) % n].p;
        bool spans = (a.y <= m.y && m.y <= b.y) || (b.y <= m.y && m.y <= a.y);
        if (!spans || a.y == b.y) continue;
        float x = a.x + (m.y - a.y) * (b.x - a.x) / (b.y - a.y);
        if (x < m.x || x >= nearest) continue;
        nearest = x;
        hit = {x, m.y};
        candidate = a.x > b.x ? i : (i + 1) % n;
    }
    if (candidate == SIZE_MAX) return Rightmost(outer);
    Vec2 p = outer[candidate].p;
    if (p == hit) return candidate;
    // Reflex vertices inside the triangle (m, hit, p) would block the bridge: take the one
    // closest in angle to the ray.
    float bestAngle = std::numeric_limits<float>::max();
    size_t best = candidate;
    Vec2 t0 = m, t1 = hit, t2 = p;
    if (Turn(t0, t1, t2) < 0) std::swap(t1, t2);
    for (size_t i = 0, n = outer.size(); i < n; ++i) {
        Vec2 q = outer[i].p;
        if (i == candidate || q.x < m.x) continue;
        Vec2 prev = outer[(i + n - 1) % n].p, next = outer[(i + 1) % n].p;
        if (Turn(prev, q, next) > 0) continue;  // convex corners never block
        if (!InTriangle(q, t0, t1, t2)) continue;
        Vec2 d = q - m;
        float angle = std::atan2(std::fabs(d.y), d.x);
        if (angle < bestAngle ||
            (angle == bestAngle && d.SqrLength() < (outer[best].p - m).SqrLength())) {
            bestAngle = angle;
            best = i;
        }
    }
    return best;
}

// Joins a clockwise hole into the counter-clockwise outer polygon through a two-way bridge.
void Bridge(Polygon& outer, const Polygon& hole) {
    size_t m = Rightmost(hole);
    size_t v = VisibleVertex(outer, hole[m].p);
    Polygon merged;
    merged.reserve(outer.size() + hole.size() + 2);
    merged.insert(merged.end(), outer.begin(), outer.begin() + static_cast<long>(v) + 1);
    for (size_t k = 0; k <= hole.size(); ++k) merged.push_back(hole[(m + k) % hole.size()]);
    merged.insert(merged.end(), outer.begin() + static_cast<long>(v), outer.end());
    outer = std::move(merged);
}

bool IsEar(const Polygon& poly, size_t prev, size_t cur, size_t next) {
    Vec2 a = poly[prev].p, b = poly[cur].p, c = poly[next].p;
    if (Turn(a, b, c) <= 0) return false;
    for (size_t i = 0; i < poly.size(); ++i) {
        Vec2 q = poly[i].p;
        // Bridge ends repeat points of the ear itself; they do not block it.
        if (i == prev || i == cur || i == next || q == a || q == b || q == c) continue;
        if (InTriangle(q, a, b, c)) return false;
    }
    return true;
}

void ClipEars(Polygon poly, std::vector<uint32_t>& out) {
    while (poly.size() > 3) {
        size_t n = poly.size();
        size_t ear = SIZE_MAX;
        for (size_t i = 0; i < n && ear == SIZE_MAX; ++i)
            if (IsEar(poly, (i + n - 1) % n, i, (i + 1) % n)) ear = i;
        // Only straight corners (points along one side) or rounding leave no ear; the flattest
        // corner then goes, as a flat triangle unless it turns the wrong way, so that the
        // triangles still meet every point of the outline.
        if (ear == SIZE_MAX) {
            float flattest = std::numeric_limits<float>::max();
            for (size_t i = 0; i < n; ++i) {
                float turn =
                    std::fabs(Turn(poly[(i + n - 1) % n].p, poly[i].p, poly[(i + 1) % n].p));
                if (turn < flattest) flattest = turn, ear = i;
            }
        }
        size_t prev = (ear + n - 1) % n, next = (ear + 1) % n;
        if (Turn(poly[prev].p, poly[ear].p, poly[next].p) >= 0)
            out.insert(out.end(), {poly[prev].index, poly[ear].index, poly[next].index});
        poly.erase(poly.begin() + static_cast<long>(ear));
    }
    if (poly.size() == 3 && Turn(poly[0].p, poly[1].p, poly[2].p) >= 0)
        out.insert(out.end(), {poly[0].index, poly[1].index, poly[2].index});
}

}  // namespace

std::vector<uint32_t> TriangulateLoops(const std::vector<std::vector<Vec2>>& loops) {
    std::vector<Polygon> polys;
    std::vector<float> areas;
    uint32_t base = 0;
    for (const auto& loop : loops) {
        Polygon poly;
        for (size_t i = 0; i < loop.size(); ++i)
            poly.push_back({loop[i], base + static_cast<uint32_t>(i)});
        base += static_cast<uint32_t>(loop.size());
        float area = poly.size() >= 3 ? SignedArea(poly) : 0.f;
        if (std::fabs(area) <= 1e-12f) continue;
        if (area < 0) std::reverse(poly.begin(), poly.end());
        polys.push_back(std::move(poly));
        areas.push_back(std::fabs(area));
    }
    // Nesting depth: how many loops hold each one. Even depths are filled, odd ones are holes of
    // the smallest loop holding them.
    size_t count = polys.size();
    std::vector<int> depth(count, 0);
    std::vector<size_t> parent(count, SIZE_MAX);
    for (size_t i = 0; i < count; ++i)
        for (size_t j = 0; j < count; ++j) {
            if (i == j || areas[j] <= areas[i] || !Contains(polys[j], polys[i][0].p)) continue;
            ++depth[i];
            if (parent[i] == SIZE_MAX || areas[j] < areas[parent[i]]) parent[i] = j;
        }
    std::vector<uint32_t> out;
    for (size_t i = 0; i < count; ++i) {
        if (depth[i] % 2 != 0) continue;
        std::vector<Polygon> holes;
        for (size_t j = 0; j < count; ++j)
            if (parent[j] == i && depth[j] % 2 != 0) {
                holes.push_back(polys[j]);
                std::reverse(holes.back().begin(), holes.back().end());
            }
        // Holes further right are bridged first, so later bridges never cross earlier ones.
        std::sort(holes.begin(), holes.end(), [](const Polygon& a, const Polygon& b) {
            return a[Rightmost(a)].p.x > b[Rightmost(b)].p.x;
        });
        Polygon outer = polys[i];
        for (const Polygon& hole : holes) Bridge(outer, hole);
        ClipEars(std::move(outer), out);
    }
    return out;
}

}  // namespace engine
