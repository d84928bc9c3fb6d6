#include "platform/render/MeshSlice.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "platform/render/CapTriangulation.h"

namespace engine {

using math::Vec2;
using math::Vec3;

namespace {

uint64_t PairKey(uint32_t a, uint32_t b) {
    return (static_cast<uint64_t>(a) << 32) | b;
}

// The first vertex at each position (within `tolerance`), so that cuts through split vertices
// (hard edges, seams) meet at the same points.
std::vector<uint32_t> WeldByPosition(const std::vector<Vec3>& vertices, float tolerance) {
    struct Cell {
        int64_t x, y, z;
        bool operator==(const Cell&) const = default;
    };
    struct Hash {
        size_t operator()(const Cell& c) const {
            return static_cast<size_t>(c.x * 73856093) ^ static_cast<size_t>(c.y * 19349663) ^
                   static_cast<size_t>(c.z * 83492791);
        }
    };
    std::unordered_multimap<Cell, uint32_t, Hash> cells;
    std::vector<uint32_t> canon(vertices.size());
    float inv = 1.f / tolerance;
    for (uint32_t i = 0; i < vertices.size(); ++i) {
        Vec3 p = vertices[i];
        Cell c{static_cast<int64_t>(std::floor(p.x * inv)),
               static_cast<int64_t>(std::floor(p.y * inv)),
               static_cast<int64_t>(std::floor(p.z * inv))};
        uint32_t found = i;
        // A neighbour within the tolerance may sit across a cell border.
        for (int64_t dx = -1; dx <= 1 && found == i; ++dx)
            for (int64_t dy = -1; dy <= 1 && found == i; ++dy)
                for (int64_t dz = -1; dz <= 1 && found == i; ++dz) {
                    auto range = cells.equal_range({c.x + dx, c.y + dy, c.z + dz});
                    for (auto it = range.first; it != range.second; ++it)
                        if ((vertices[it->second] - p).SqrLength() <= tolerance * tolerance) {
                            found = it->second;
                            break;
                        }
                }
        canon[i] = found;
        if (found == i) cells.emplace(c, i);
    }
    return canon;
}

// One half as it is built: vertices copied from the source or made where an edge is cut.
class HalfBuilder {
public:
    HalfBuilder(const Mesh& source, int submeshes, float size)
        : src_(source), submeshes_(submeshes), degenerate_(1e-12f * size * size) {
        fromSource_.assign(source.vertexCount(), UINT32_MAX);
    }

    uint32_t Source(uint32_t i) {
        if (fromSource_[i] == UINT32_MAX) fromSource_[i] = Add(i, i, 0);
        return fromSource_[i];
    }
    // The point at `t` from `a` to `b`; a and b come in one fixed order for every triangle.
    // `at` is the cross-section's point there, so that the half meets its cap exactly.
    uint32_t OnEdge(uint32_t a, uint32_t b, float t, Vec3 at) {
        auto [it, added] = fromEdge_.try_emplace(PairKey(a, b), 0);
        if (added) {
            it->second = Add(a, b, t);
            vertices_[it->second] = at;
        }
        return it->second;
    }
    uint32_t AddCapVertex(Vec3 p, Vec3 normal, Vec2 uv) {
        vertices_.push_back(p);
        normals_.push_back(normal);
        if (!src_.uv().empty()) uv_.push_back(uv);
        if (!src_.colors().empty()) colors_.push_back(ColorRGBA{1, 1, 1, 1});
        return static_cast<uint32_t>(vertices_.size() - 1);
    }
    // Triangles with two corners at one point (a corner on the plane) are left out: they would
    // only leave edges lying on top of others. Flat ones with three distinct corners stay, so
    // that a cap meets every point its half has along the cut.
    void Triangle(int submesh, uint32_t a, uint32_t b, uint32_t c) {
        auto same = [this](uint32_t i, uint32_t j) {
            return (vertices_[i] - vertices_[j]).SqrLength() <= degenerate_;
        };
        if (same(a, b) || same(b, c) || same(c, a)) return;
        submeshes_[static_cast<size_t>(submesh)].insert(
            submeshes_[static_cast<size_t>(submesh)].end(), {a, b, c});
        ++triangles_;
    }
    std::shared_ptr<Mesh> Build(const std::string& name) {
        if (triangles_ == 0) return nullptr;
        auto mesh = std::make_shared<Mesh>(name);
        mesh->SetVertices(std::move(vertices_));
        mesh->SetNormals(std::move(normals_));
        mesh->SetUV(std::move(uv_));
        mesh->SetColors(std::move(colors_));
        mesh->SetSubMeshCount(static_cast<int>(submeshes_.size()));
        for (size_t s = 0; s < submeshes_.size(); ++s)
            mesh->SetTriangles(std::move(submeshes_[s]), static_cast<int>(s));
        if (src_.normals().empty()) mesh->RecalculateNormals();
        return mesh;
    }

private:
    uint32_t Add(uint32_t a, uint32_t b, float t) {
        auto lerp3 = [t](Vec3 x, Vec3 y) { return x + (y - x) * t; };
        vertices_.push_back(lerp3(src_.vertices()[a], src_.vertices()[b]));
        // A source without normals gets them recalculated once the half is built.
        if (!src_.normals().empty())
            normals_.push_back(lerp3(src_.normals()[a], src_.normals()[b]).Normalized());
        else
            normals_.push_back(Vec3{});
        if (!src_.uv().empty()) uv_.push_back(Vec2::Lerp(src_.uv()[a], src_.uv()[b], t));
        if (!src_.colors().empty()) {
            ColorRGBA x = src_.colors()[a], y = src_.colors()[b];
            colors_.push_back({x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
                               x.a + (y.a - x.a) * t});
        }
        return static_cast<uint32_t>(vertices_.size() - 1);
    }

    const Mesh& src_;
    std::vector<Vec3> vertices_, normals_;
    std::vector<Vec2> uv_;
    std::vector<ColorRGBA> colors_;
    std::vector<std::vector<uint32_t>> submeshes_;
    std::vector<uint32_t> fromSource_;
    std::unordered_map<uint64_t, uint32_t> fromEdge_;
    float degenerate_;
    size_t triangles_ = 0;
};

// Where the plane crosses the surface: points named by the welded edge (or vertex) they lie on,
// and segments that run the way the front half's border runs.
struct CrossSection {
    std::unordered_map<uint64_t, uint32_t> pointOf;
    std::vector<Vec3> points;
    std::vector<std::pair<uint32_t, uint32_t>> segments;

    uint32_t Point(uint64_t key, Vec3 p) {
        auto [it, added] = pointOf.try_emplace(key, static_cast<uint32_t>(points.size()));
        if (added) points.push_back(p);
        return it->second;
    }
    // Closed chains of segments; open ends (a mesh with holes in it) are dropped.
    std::vector<std::vector<uint32_t>> Loops() const {
        std::unordered_multimap<uint32_t, size_t> startingAt;
        for (size_t i = 0; i < segments.size(); ++i) startingAt.emplace(segments[i].first, i);
        std::vector<bool> used(segments.size(), false);
        std::vector<std::vector<uint32_t>> loops;
        for (size_t s = 0; s < segments.size(); ++s) {
            if (used[s]) continue;
            std::vector<uint32_t> loop;
            size_t cur = s;
            bool closed = false;
            while (true) {
                used[cur] = true;
                loop.push_back(segments[cur].first);
                uint32_t end = segments[cur].second;
                if (end == segments[s].first) {
                    closed = true;
                    break;
                }
                size_t next = SIZE_MAX;
                auto range = startingAt.equal_range(end);
                for (auto it = range.first; it != range.second; ++it)
                    if (!used[it->second]) next = it->second;
                if (next == SIZE_MAX) break;
                cur = next;
            }
            if (closed && loop.size() >= 3) loops.push_back(std::move(loop));
        }
        return loops;
    }
};

// Two directions across the plane with Cross(u, w) = normal, so that counter-clockwise in
// (u, w) is a front face seen from the normal's side.
void PlaneAxes(Vec3 normal, Vec3& u, Vec3& w) {
    Vec3 helper = std::fabs(normal.x) < 0.9f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    w = Vec3::Cross(normal, helper).Normalized();
    u = Vec3::Cross(w, normal).Normalized();
}

void AddCaps(const CrossSection& section, Vec3 normal, int capSubmesh, HalfBuilder& front,
             HalfBuilder& back) {
    std::vector<std::vector<uint32_t>> loops = section.Loops();
    if (loops.empty()) return;
    Vec3 u, w;
    PlaneAxes(normal, u, w);
    std::vector<std::vector<Vec2>> flat;
    std::vector<uint32_t> order;  // the cross-section point of each flattened point
    for (const auto& loop : loops) {
        auto& f = flat.emplace_back();
        for (uint32_t p : loop) {
            Vec3 q = section.points[p];
            f.push_back({Vec3::Dot(q, u), Vec3::Dot(q, w)});
            order.push_back(p);
        }
    }
    std::vector<uint32_t> triangles = TriangulateLoops(flat);
    std::vector<Vec2> uv;
    for (const auto& f : flat) uv.insert(uv.end(), f.begin(), f.end());
    std::vector<uint32_t> frontIndex(order.size()), backIndex(order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        Vec3 p = section.points[order[i]];
        frontIndex[i] = front.AddCapVertex(p, -normal, uv[i]);
        backIndex[i] = back.AddCapVertex(p, normal, uv[i]);
    }
    // Counter-clockwise in (u, w) faces along the normal: out of the back half, into the front.
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        uint32_t a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        back.Triangle(capSubmesh, backIndex[a], backIndex[b], backIndex[c]);
        front.Triangle(capSubmesh, frontIndex[a], frontIndex[c], frontIndex[b]);
    }
}

}  // namespace

MeshHalves SliceMesh(const Mesh& mesh, Vec3 point, Vec3 normal, int capSubmesh) {
    if (!(normal.SqrLength() > 0) || !std::isfinite(normal.SqrLength()))
        return {std::make_shared<Mesh>(mesh), nullptr};
    normal = normal.Normalized();
    const std::vector<Vec3>& v = mesh.vertices();
    float size = std::max(mesh.bounds().extents.Length(), 1e-6f);
    std::vector<uint32_t> canon = WeldByPosition(v, 1e-5f * size);
    // Points within a hair of the plane count as on it, and on the front side; welded vertices
    // share their side.
    std::vector<float> d(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        d[i] = canon[i] == i ? Vec3::Dot(v[i] - point, normal) : d[canon[i]];
        if (std::fabs(d[i]) <= 1e-6f * size) d[i] = 0;
    }
    int submeshes = std::max(mesh.subMeshCount(), capSubmesh + 1);
    HalfBuilder front(mesh, submeshes, size), back(mesh, submeshes, size);
    CrossSection section;
    // The cut point on edge a-b, computed from its welded ends in one order so that every
    // triangle sharing the edge gets the very same point.
    auto sectionPoint = [&](uint32_t a, uint32_t b) {
        uint32_t ca = canon[a], cb = canon[b];
        if (ca > cb) std::swap(ca, cb), std::swap(a, b);
        if (d[a] == 0) return section.Point(PairKey(ca, ca), v[ca]);
        if (d[b] == 0) return section.Point(PairKey(cb, cb), v[cb]);
        float t = d[a] / (d[a] - d[b]);
        return section.Point(PairKey(ca, cb), v[ca] + (v[cb] - v[ca]) * t);
    };
    auto cutEdge = [&](uint32_t a, uint32_t b, HalfBuilder& half) {
        Vec3 at = section.points[sectionPoint(a, b)];
        if (canon[a] > canon[b]) std::swap(a, b);
        return half.OnEdge(a, b, d[a] / (d[a] - d[b]), at);
    };
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
        const std::vector<uint32_t>& tri = mesh.GetTriangles(s);
        for (size_t t = 0; t + 2 < tri.size(); t += 3) {
            uint32_t idx[3] = {tri[t], tri[t + 1], tri[t + 2]};
            if (idx[0] >= v.size() || idx[1] >= v.size() || idx[2] >= v.size()) continue;
            bool isFront[3] = {d[idx[0]] >= 0, d[idx[1]] >= 0, d[idx[2]] >= 0};
            int fronts = isFront[0] + isFront[1] + isFront[2];
            if (fronts == 3 || fronts == 0) {
                HalfBuilder& half = fronts == 3 ? front : back;
                half.Triangle(s, half.Source(idx[0]), half.Source(idx[1]), half.Source(idx[2]));
                continue;
            }
            // Turn the triangle so that its lone corner (alone on its side) comes first.
            int lone = 0;
            for (int k = 0; k < 3; ++k)
                if ((fronts == 1) == isFront[k]) lone = k;
            uint32_t a = idx[lone], b = idx[(lone + 1) % 3], c = idx[(lone + 2) % 3];
            HalfBuilder& loneHalf = isFront[lone] ? front : back;
            HalfBuilder& pairHalf = isFront[lone] ? back : front;
            uint32_t lab = cutEdge(a, b, loneHalf), lac = cutEdge(a, c, loneHalf);
            loneHalf.Triangle(s, loneHalf.Source(a), lab, lac);
            uint32_t pab = cutEdge(a, b, pairHalf), pac = cutEdge(a, c, pairHalf);
            pairHalf.Triangle(s, pab, pairHalf.Source(b), pairHalf.Source(c));
            pairHalf.Triangle(s, pab, pairHalf.Source(c), pac);
            // The front half's border runs ab -> ac when the lone corner is in front.
            uint32_t sab = sectionPoint(a, b), sac = sectionPoint(a, c);
            if (sab == sac) continue;
            if (isFront[lone])
                section.segments.emplace_back(sab, sac);
            else
                section.segments.emplace_back(sac, sab);
        }
    }
    AddCaps(section, normal, capSubmesh, front, back);
    return {front.Build(mesh.name()), back.Build(mesh.name())};
}

}  // namespace engine
