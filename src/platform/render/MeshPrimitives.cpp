/*
 * Builds meshes for simple shapes, centred on the origin, from formulas. A shape adds points with
 * normals and texture coordinates to a Builder, row by row, then has them joined into triangles,
 * and Finish moves the lists into a Mesh. Shapes do not work out winding themselves: each triangle
 * is turned to face the way of the normals, so correct outward normals are what a new shape must
 * supply. Vertices are repeated along seams and sharp edges so that each copy can have its own
 * texture coordinate or normal.
 */
#include "platform/render/MeshPrimitives.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::primitives {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

/// Collects vertices and triangles, then hands them to a mesh.
struct Builder {
    // Parallel lists: entry i of each describes vertex i. Add is what keeps them the same length,
    // so vertices should not be pushed directly.
    std::vector<Vec3> positions, normals;
    std::vector<Vec2> uv;
    std::vector<uint32_t> indices;

    uint32_t Add(Vec3 p, Vec3 n, Vec2 t) {
        positions.push_back(p);
        normals.push_back(n);
        uv.push_back(t);
        return static_cast<uint32_t>(positions.size() - 1);
    }
    /// One triangle, its corners reordered if needed so that its front faces `outward`.
    void Triangle(uint32_t a, uint32_t b, uint32_t c, Vec3 outward) {
        // The cross product points to the side the corners face in their present order. For
        // (0,0,0), (1,0,0), (0,0,1) it is (0,-1,0); with `outward` up the dot product is -1, so b
        // and c are swapped.
        Vec3 n = Vec3::Cross(positions[b] - positions[a], positions[c] - positions[a]);
        if (Vec3::Dot(n, outward) < 0) std::swap(b, c);
        indices.insert(indices.end(), {a, b, c});
    }
    /// Two triangles over a grid of (columns + 1) x (rows + 1) vertices starting at `first`,
    /// facing the way of the vertex normals.
    void Grid(uint32_t first, int columns, int rows) {
        // Vertices must have been added row by row. With 32 columns a row holds 33 vertices, so
        // column 2 of row 1 is first + 35.
        auto at = [&](int c, int r) {
            return first + static_cast<uint32_t>(r * (columns + 1) + c);
        };
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                uint32_t a = at(c, r), b = at(c + 1, r), d = at(c, r + 1), e = at(c + 1, r + 1);
                // Left unnormalised, since Triangle uses only the sign of its dot product.
                Vec3 out = normals[a] + normals[b] + normals[d] + normals[e];
                // Degenerate corners (poles) are skipped by the area test inside.
                AddIfNotDegenerate(a, b, d, out);
                AddIfNotDegenerate(b, e, d, out);
            }
        }
    }
    void AddIfNotDegenerate(uint32_t a, uint32_t b, uint32_t c, Vec3 outward) {
        Vec3 n = Vec3::Cross(positions[b] - positions[a], positions[c] - positions[a]);
        // The cross product's length is twice the area, so this drops triangles where that is
        // under 1e-7. The limit is absolute: very small shapes can lose real triangles to it. At a
        // sphere's pole, where a whole row shares one point, it drops one triangle of each cell.
        if (n.SqrLength() < 1e-14f) return;
        Triangle(a, b, c, outward);
    }
    // Moves the lists out, so it must be the last call on a Builder.
    std::shared_ptr<Mesh> Finish(const char* name) {
        auto mesh = std::make_shared<Mesh>(name);
        mesh->SetVertices(std::move(positions));
        mesh->SetNormals(std::move(normals));
        mesh->SetUV(std::move(uv));
        mesh->SetTriangles(std::move(indices));
        return mesh;
    }
};

/// Seen from outside a face whose normal is `n`: the direction to the right and up, so that the
/// face's texture reads the right way round.
void FaceAxes(Vec3 n, Vec3& right, Vec3& up) {
    // On the top and bottom faces the usual up is parallel to the normal and the cross product
    // below would be zero, so forward or back stands in for it.
    if (n.y > 0.5f) {
        up = Vec3::Forward();
    } else if (n.y < -0.5f) {
        up = -Vec3::Forward();
    } else {
        up = Vec3::Up();
    }
    // For the face towards -z, (0,0,-1) x (0,1,0) gives (1,0,0), so right is +x for a viewer
    // looking along +z.
    right = Vec3::Cross(n, up);  // left-handed: right = up x look, with look = -n
}

// Unit vectors along the axes; Box and RoundedBox rely on this when they scale one by the half
// size to get a face's centre.
const Vec3 kFaceNormals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};

// With a unit axis this picks one component of `v`; the absolute value is needed because FaceAxes
// may return negative directions.
float Along(Vec3 v, Vec3 axis) {
    return std::abs(Vec3::Dot(v, axis));
}

/// Coordinates across one side of a rounded box: the rounded strip at each end gets `segments`
/// steps, the flat middle one.
std::vector<float> RoundedSteps(float half, float radius, int segments) {
    // Steps follow a cosine, which spaces the points evenly in angle once they are pulled onto the
    // curve. Half 1, radius 0.2 and 2 segments give -1, -0.941, -0.8, 0.8, 0.941, 1, rising as a
    // grid needs.
    std::vector<float> out;
    float inner = half - radius;
    for (int k = 0; k <= segments; ++k) {
        float a = static_cast<float>(k) / static_cast<float>(segments) * kPi * 0.5f;
        out.push_back(-inner - radius * std::cos(a));
    }
    if (inner > 1e-6f) {
        for (int k = segments; k >= 0; --k) {
            float a = static_cast<float>(k) / static_cast<float>(segments) * kPi * 0.5f;
            out.push_back(inner + radius * std::cos(a));
        }
    } else {
        // With no flat middle the two strips meet at zero, which the first loop already added.
        // Starting one step later avoids a column of no width.
        for (int k = segments - 1; k >= 0; --k) {
            float a = static_cast<float>(k) / static_cast<float>(segments) * kPi * 0.5f;
            out.push_back(radius * std::cos(a));
        }
    }
    return out;
}

}  // namespace

// Rows run from the top pole to the bottom one. The last column repeats the first column's
// positions with u = 1 in place of 0, so the texture does not run backwards across the seam. 32
// segments and 16 rings give 33 * 17 = 561 vertices.
std::shared_ptr<Mesh> Sphere(float radius, int segments, int rings) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    Builder b;
    for (int i = 0; i <= rings; ++i) {
        float theta = kPi * static_cast<float>(i) / static_cast<float>(rings);
        for (int j = 0; j <= segments; ++j) {
            float phi = 2 * kPi * static_cast<float>(j) / static_cast<float>(segments);
            // A unit vector, so it serves both as the normal and, times the radius, as the
            // position.
            Vec3 n{std::sin(theta) * std::cos(phi), std::cos(theta),
                   std::sin(theta) * std::sin(phi)};
            b.Add(n * radius, n,
                  {static_cast<float>(j) / static_cast<float>(segments),
                   1.f - static_cast<float>(i) / static_cast<float>(rings)});
        }
    }
    b.Grid(0, segments, rings);
    return b.Finish("Sphere");
}

// Each face has four vertices of its own, 24 in all, because a shared corner could hold only one
// normal.
std::shared_ptr<Mesh> Box(Vec3 size) {
    Builder b;
    Vec3 half = size * 0.5f;
    for (Vec3 n : kFaceNormals) {
        Vec3 right, up;
        FaceAxes(n, right, up);
        // For size (2,4,6) the top face has its centre at (0,2,0), and `w` and `h` come out as 1
        // and 3.
        Vec3 centre = Vec3::Scale(n, half);
        float w = Along(right, half), h = Along(up, half);
        uint32_t first = static_cast<uint32_t>(b.positions.size());
        for (int r = 0; r <= 1; ++r)
            for (int c = 0; c <= 1; ++c)
                b.Add(centre + right * (w * (2.f * static_cast<float>(c) - 1)) +
                          up * (h * (2.f * static_cast<float>(r) - 1)),
                      n, {static_cast<float>(c), static_cast<float>(r)});
        b.Grid(first, 1, 1);
    }
    return b.Finish("Box");
}

std::shared_ptr<Mesh> RoundedBox(Vec3 size, float radius, int segments) {
    Vec3 half = size * 0.5f;
    // A radius above half the shortest side would turn the inner box inside out.
    radius = std::clamp(radius, 0.f, std::min({half.x, half.y, half.z}));
    segments = std::max(segments, 1);
    // With no radius, a face point would lie on the inner box itself and have no direction out
    // from it, so a plain box is made.
    if (radius <= 1e-6f) return Box(size);
    Builder b;
    // The surface is every point at distance `radius` from this smaller box.
    Vec3 inner = half - Vec3::One() * radius;
    for (Vec3 n : kFaceNormals) {
        Vec3 right, up;
        FaceAxes(n, right, up);
        float w = Along(right, half), h = Along(up, half);
        std::vector<float> us = RoundedSteps(w, radius, segments),
                           vs = RoundedSteps(h, radius, segments);
        uint32_t first = static_cast<uint32_t>(b.positions.size());
        for (size_t r = 0; r < vs.size(); ++r) {
            for (size_t c = 0; c < us.size(); ++c) {
                Vec3 p = Vec3::Scale(n, half) + right * us[c] + up * vs[r];
                // Pull the point onto the rounded surface: nearest point of the inner box plus
                // `radius` along the way out from it.
                Vec3 q{std::clamp(p.x, -inner.x, inner.x), std::clamp(p.y, -inner.y, inner.y),
                       std::clamp(p.z, -inner.z, inner.z)};
                // On the flat part this is just the face normal and the point stays put. With half
                // 1 and radius 0.2, the edge point (1,1,0) has q = (0.8,0.8,0) and moves to about
                // (0.941,0.941,0).
                Vec3 out = (p - q).Normalized();
                // Texture coordinates come from the flat position before the pull, so each face
                // spans 0 to 1 from edge to edge.
                b.Add(q + out * radius, out, {(us[c] / w + 1) * 0.5f, (vs[r] / h + 1) * 0.5f});
            }
        }
        b.Grid(first, static_cast<int>(us.size()) - 1, static_cast<int>(vs.size()) - 1);
    }
    return b.Finish("RoundedBox");
}

std::shared_ptr<Mesh> Capsule(float radius, float height, int segments, int rings) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 1);
    // `height` includes both round ends: 2 with radius 0.5 puts their centres at +0.5 and -0.5. A
    // height below twice the radius gives a sphere of that radius, not a flattened shape.
    float offset = std::max(height * 0.5f - radius, 0.f);
    Builder b;
    int rows = 0;
    // Both halves include the ring at the equator, one at +offset and one at -offset. The band
    // between those two rows is the straight side, so it needs no code of its own; with an offset
    // of zero its triangles have no area and are dropped.
    for (int half = 0; half < 2; ++half) {
        float centreY = half == 0 ? offset : -offset;
        for (int i = 0; i <= rings; ++i) {
            float theta =
                kPi * 0.5f *
                (static_cast<float>(i) / static_cast<float>(rings) + static_cast<float>(half));
            for (int j = 0; j <= segments; ++j) {
                float phi = 2 * kPi * static_cast<float>(j) / static_cast<float>(segments);
                Vec3 n{std::sin(theta) * std::cos(phi), std::cos(theta),
                       std::sin(theta) * std::sin(phi)};
                Vec3 p = n * radius + Vec3{0, centreY, 0};
                // Runs from 0 at the bottom to 1 at the top by height; the test avoids dividing by
                // zero.
                float v = height > 0 ? (p.y / height + 0.5f) : 0.5f;
                b.Add(p, n, {static_cast<float>(j) / static_cast<float>(segments), v});
            }
            ++rows;
        }
    }
    // 8 rings give 9 rows for each half, 18 in all, and so 17 bands.
    b.Grid(0, segments, rows - 1);
    return b.Finish("Capsule");
}

std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    Builder b;
    float hy = height * 0.5f;
    for (int r = 0; r <= 1; ++r) {
        for (int j = 0; j <= segments; ++j) {
            float phi = 2 * kPi * static_cast<float>(j) / static_cast<float>(segments);
            Vec3 n{std::cos(phi), 0, std::sin(phi)};
            b.Add(n * radius + Vec3{0, r == 0 ? hy : -hy, 0}, n,
                  {static_cast<float>(j) / static_cast<float>(segments), r == 0 ? 1.f : 0.f});
        }
    }
    // Joins the two side rows, which start at vertex 0 because they were added first.
    b.Grid(0, segments, 1);
    for (int cap = 0; cap < 2; ++cap) {
        Vec3 n{0, cap == 0 ? 1.f : -1.f, 0};
        // The caps get rim vertices of their own, since their normals point up or down while those
        // of the side point outwards.
        uint32_t centre = b.Add(n * hy, n, {0.5f, 0.5f});
        for (int j = 0; j <= segments; ++j) {
            float phi = 2 * kPi * static_cast<float>(j) / static_cast<float>(segments);
            float c = std::cos(phi), s = std::sin(phi);
            b.Add(Vec3{c * radius, n.y * hy, s * radius}, n, {0.5f + 0.5f * c, 0.5f + 0.5f * s});
        }
        // The rim follows directly after the centre and repeats its first point at the end, so
        // centre + 2 + j needs no wrapping round.
        for (int j = 0; j < segments; ++j)
            b.Triangle(centre, centre + 1 + static_cast<uint32_t>(j),
                       centre + 2 + static_cast<uint32_t>(j), n);
    }
    return b.Finish("Cylinder");
}

// Lies at y = 0 facing up, with v growing along +z. The default 10 subdivisions give 121 vertices
// and 200 triangles.
std::shared_ptr<Mesh> Plane(float width, float depth, int subdivisions) {
    subdivisions = std::max(subdivisions, 1);
    Builder b;
    Vec3 n = Vec3::Up();
    for (int r = 0; r <= subdivisions; ++r) {
        for (int c = 0; c <= subdivisions; ++c) {
            float u = static_cast<float>(c) / static_cast<float>(subdivisions);
            float v = static_cast<float>(r) / static_cast<float>(subdivisions);
            b.Add({(u - 0.5f) * width, 0, (v - 0.5f) * depth}, n, {u, v});
        }
    }
    b.Grid(0, subdivisions, subdivisions);
    return b.Finish("Plane");
}

// Faces -z, so a viewer looking along +z sees it with u growing to the right and v upwards.
std::shared_ptr<Mesh> Quad(float width, float height) {
    Builder b;
    Vec3 n = -Vec3::Forward();
    for (int r = 0; r <= 1; ++r)
        for (int c = 0; c <= 1; ++c)
            b.Add({(static_cast<float>(c) - 0.5f) * width, (static_cast<float>(r) - 0.5f) * height,
                   0},
                  n, {static_cast<float>(c), static_cast<float>(r)});
    b.Grid(0, 1, 1);
    return b.Finish("Quad");
}

}  // namespace engine::primitives
