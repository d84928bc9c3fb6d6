// The face rig's parts, for a round head of radius 0.5 whose face looks along +z. Each part is
// drawn in the frame of the object that carries it:
//   face_eye        the white of an eye: a dome round the eye's centre, which sits inside the
//                   head so that only its front bulges out
//   face_pupil      the pupil with a glint, on a slightly larger dome: turning the eyeball about
//                   the eye's centre slides it over the white
//   face_lid_upper  an eyelid, a shell over the dome hinged on the eye's x axis with a dark lash
//   face_lid_lower  line along its edge: at 0 degrees each closes its half of the eye, turned
//                   about x it slides back over the dome into the head
//   face_brow       an arched brow, curved onto the head round the mount it sits on
//   face_mouth      the mouth, drawn on the head round the face's centre, with the blend shapes
//                   its expressions mix (weights of 100 give the full shape)
#include "face_rig_meshes.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <vector>

#include "face_drawing.h"
#include "mesh_json.h"

namespace {

using namespace meshgen;

constexpr float kHeadRadius = 0.5f;
constexpr float kEyeRadius = 0.2f;
constexpr float kPupilRadius = 0.207f;
constexpr float kLidRadius = 0.214f;

constexpr Rgba kWhite{1, 1, 1, 1};
constexpr Rgba kInk{0.13f, 0.10f, 0.18f, 1};
constexpr Rgba kLash{0.22f, 0.12f, 0.16f, 1};
constexpr Rgba kMouthInside{0.42f, 0.08f, 0.14f, 1};
constexpr Rgba kTongue{1.0f, 0.48f, 0.55f, 1};

P3 Scaled(P3 p, float s) {
    return {p.x * s, p.y * s, p.z * s};
}

P3 Normalised(P3 p) {
    float len = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    return len > 0 ? Scaled(p, 1 / len) : P3{0, 0, 1};
}

P3 Cross(P3 a, P3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Dot(P3 a, P3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

/// Vertices with normals and colours, and triangles that face the way of the normals.
struct MeshData {
    std::vector<P3> vertices, normals;
    std::vector<Rgba> colors;
    std::vector<unsigned> triangles;

    unsigned Add(P3 p, P3 n, Rgba c) {
        vertices.push_back(p);
        normals.push_back(n);
        colors.push_back(c);
        return static_cast<unsigned>(vertices.size() - 1);
    }
    void Triangle(unsigned a, unsigned b, unsigned c) {
        P3 pa = vertices[a], pb = vertices[b], pc = vertices[c];
        P3 n =
            Cross({pb.x - pa.x, pb.y - pa.y, pb.z - pa.z}, {pc.x - pa.x, pc.y - pa.y, pc.z - pa.z});
        if (Dot(n, n) < 1e-16f) return;  // collapsed at a pole
        P3 out = normals[a];
        if (Dot(n, out) < 0) std::swap(b, c);
        triangles.insert(triangles.end(), {a, b, c});
    }
    /// A grid of (columns + 1) x (rows + 1) vertices from `first`, row by row.
    void Grid(unsigned first, int columns, int rows) {
        auto at = [&](int c, int r) {
            return first + static_cast<unsigned>(r * (columns + 1) + c);
        };
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                Triangle(at(c, r), at(c + 1, r), at(c, r + 1));
                Triangle(at(c + 1, r), at(c + 1, r + 1), at(c, r + 1));
            }
    }
};

/// A round cap of a sphere of `radius` about the origin: the points within `angle` degrees of
/// direction `axis`.
void Cap(MeshData& m, float radius, P3 axis, float angle, Rgba color, int rings = 12,
         int segments = 36) {
    P3 d = Normalised(axis);
    P3 e1 = Normalised(std::fabs(d.y) < 0.99f ? Cross({0, 1, 0}, d) : Cross({1, 0, 0}, d));
    P3 e2 = Cross(d, e1);
    auto first = static_cast<unsigned>(m.vertices.size());
    for (int r = 0; r <= rings; ++r) {
        float theta = angle * kPi / 180 * static_cast<float>(r) / static_cast<float>(rings);
        for (int s = 0; s <= segments; ++s) {
            float phi = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            float c = std::sin(theta) * std::cos(phi), k = std::sin(theta) * std::sin(phi);
            P3 n{d.x * std::cos(theta) + e1.x * c + e2.x * k,
                 d.y * std::cos(theta) + e1.y * c + e2.y * k,
                 d.z * std::cos(theta) + e1.z * c + e2.z * k};
            m.Add(Scaled(n, radius), n, color);
        }
    }
    m.Grid(first, segments, rings);
}

/// One eyelid: a shell hinged on the x axis, from its edge (through the dome's front, where the
/// lash line runs) over the top (`side` 1) or the bottom (`side` -1) of the dome.
void Lid(MeshData& m, float side) {
    constexpr int kAcross = 24;
    // Lash line, then the lid itself, each a grid of its own so the colours do not blend.
    const std::array<std::array<float, 2>, 2> spans{{{0, 8}, {8, 150}}};
    for (size_t part = 0; part < spans.size(); ++part) {
        int rows = part == 0 ? 2 : 18;
        auto first = static_cast<unsigned>(m.vertices.size());
        for (int r = 0; r <= rows; ++r) {
            float from = spans[part][0], to = spans[part][1];
            float alpha =
                (from + (to - from) * static_cast<float>(r) / static_cast<float>(rows)) * kPi / 180;
            for (int c = 0; c <= kAcross; ++c) {
                float beta = kPi * (static_cast<float>(c) / kAcross - 0.5f);
                P3 n{std::sin(beta), side * std::cos(beta) * std::sin(alpha),
                     std::cos(beta) * std::cos(alpha)};
                m.Add(Scaled(n, kLidRadius), n, part == 0 ? kLash : kWhite);
            }
        }
        m.Grid(first, kAcross, rows);
    }
}

bool Write(const std::filesystem::path& dir, const char* name, const MeshData& m) {
    auto file = dir / (std::string(name) + ".json");
    bool ok = WriteMesh(file, name, m.vertices, m.normals, m.colors, m.triangles);
    if (ok) std::printf("%s\n", file.string().c_str());
    return ok;
}

/// A flat point lifted onto a sphere of `radius` whose centre lies `depth` behind the origin,
/// on its front (+z) side.
P3 OntoSphere(P2 p, float radius, float depth) {
    float zz = radius * radius - p.x * p.x - p.y * p.y;
    return {p.x, p.y, std::sqrt(std::max(zz, 0.f)) - depth};
}

bool WriteBrow(const std::filesystem::path& dir) {
    // Drawn round the brow's mount, which sits on the head's surface facing out of it.
    FaceDrawing f(0);
    f.Band(20, 0, kInk, [](int, float t) {
        auto [top, bottom] =
            Along(Curve({-0.105f, -0.018f}, {0, 0.032f}, {0.105f, -0.018f}), 0.021f, t);
        // Thinner towards the tips.
        float taper = 0.45f + 0.55f * std::sin(t * kPi);
        P2 mid{(top.x + bottom.x) / 2, (top.y + bottom.y) / 2};
        auto towards = [&](P2 p) {
            return P2{mid.x + (p.x - mid.x) * taper, mid.y + (p.y - mid.y) * taper};
        };
        return std::pair<P2, P2>{towards(top), towards(bottom)};
    });
    MeshData m;
    for (size_t i = 0; i < f.base.size(); ++i) {
        P3 p = OntoSphere(f.base[i], kHeadRadius + 0.014f, kHeadRadius);
        m.Add(p, Normalised({p.x, p.y, p.z + kHeadRadius}), f.colors[i]);
    }
    m.triangles = f.triangles;  // drawn on a double-sided material; shapes hidden at rest stay
    return Write(dir, "face_brow", m);
}

/// The mouth's shapes, in the order the expressions weigh them.
enum MouthShape { MouthSmile, MouthOpen, MouthFrown, MouthWavy, MouthGrit, kMouthShapeCount };
const std::vector<const char*> kMouthShapeNames = {"MouthSmile", "MouthOpen", "MouthFrown",
                                                   "MouthWavy", "MouthGrit"};

constexpr P2 kMouthCentre{0, -0.2f};

// The inside of the mouth: a small smile at rest.
std::pair<P2, P2> MouthOutline(int s, float t) {
    float u = -std::cos(t * kPi);  // -1 .. 1 across the mouth
    float across = std::sqrt(std::max(0.f, 1 - u * u));
    float cy = kMouthCentre.y;
    switch (s) {
        case MouthSmile: {
            float x = u * 0.19f, top = cy + 0.07f + 0.05f * u * u;
            return {{x, top}, {x, top - 0.17f * across}};
        }
        case MouthOpen:
            return Oval({0, cy - 0.02f}, 0.08f, 0.1f, t);
        case MouthFrown: {
            float x = u * 0.13f, y = cy - 0.02f - 0.06f * u * u;
            return {{x, y + 0.017f}, {x, y - 0.017f}};
        }
        case MouthWavy: {
            float x = u * 0.14f, y = cy + 0.024f * std::sin(u * 3 * kPi);
            return {{x, y + 0.017f}, {x, y - 0.017f}};
        }
        case MouthGrit: {
            float x = u * 0.16f;
            return {{x, cy + 0.045f - 0.02f * u * u}, {x, cy - 0.05f + 0.02f * u * u}};
        }
        default: {
            float x = u * 0.11f, y = cy + 0.045f * u * u;
            return {{x, y + 0.015f}, {x, y - 0.015f - 0.012f * across}};
        }
    }
}

std::pair<P2, P2> TongueOutline(int s, float t) {
    float cy = kMouthCentre.y;
    if (s == MouthSmile) {
        auto [top, bottom] = Oval({0, cy - 0.06f}, 0.09f, 0.05f, t);
        top.y = std::min(top.y, cy - 0.04f);  // only the lower half shows inside the grin
        return {top, bottom};
    }
    if (s == MouthOpen) {
        auto [top, bottom] = Oval({0, cy - 0.085f}, 0.05f, 0.03f, t);
        top.y = std::min(top.y, cy - 0.075f);
        return {top, bottom};
    }
    return Collapsed({0, cy});
}

// Upper teeth show in the grin and the grit, lower teeth in the grit only.
std::pair<P2, P2> TeethOutline(int s, float t, bool upper) {
    float u = -std::cos(t * kPi);
    float cy = kMouthCentre.y;
    if (s == MouthGrit) {
        float x = u * 0.14f;
        float edge = upper ? cy + 0.035f - 0.018f * u * u : cy - 0.04f + 0.018f * u * u;
        float gap = upper ? cy + 0.004f : cy - 0.008f;
        return upper ? std::pair<P2, P2>{{x, edge}, {x, gap}}
                     : std::pair<P2, P2>{{x, gap}, {x, edge}};
    }
    if (s == MouthSmile && upper) {
        float x = u * 0.15f, top = cy + 0.062f + 0.04f * u * u;
        return {{x, top}, {x, top - 0.04f}};
    }
    return Collapsed({0, cy});
}

bool WriteMouth(const std::filesystem::path& dir) {
    FaceDrawing f(kMouthShapeCount);
    f.Band(24, 0, kMouthInside, MouthOutline);
    f.Band(12, 1, kTongue, TongueOutline);
    f.Band(16, 1, kWhite, [](int s, float t) { return TeethOutline(s, t, true); });
    f.Band(16, 1, kWhite, [](int s, float t) { return TeethOutline(s, t, false); });
    auto lift = [&f](P2 p, size_t i) {
        return OntoSphere(p, kHeadRadius + 0.014f + 0.01f * static_cast<float>(f.layer[i]), 0);
    };
    MeshData m;
    for (size_t i = 0; i < f.base.size(); ++i) {
        P3 p = lift(f.base[i], i);
        m.Add(p, Normalised(p), f.colors[i]);
    }
    m.triangles = f.triangles;  // drawn on a double-sided material; shapes hidden at rest stay
    std::vector<std::vector<P3>> deltas(kMouthShapeCount);
    for (size_t s = 0; s < deltas.size(); ++s)
        for (size_t i = 0; i < f.base.size(); ++i) {
            P3 to = lift(f.shapes[s][i], i), from = m.vertices[i];
            deltas[s].push_back({to.x - from.x, to.y - from.y, to.z - from.z});
        }
    auto file = dir / "face_mouth.json";
    std::ofstream out(file);
    if (!out) return false;
    WriteMeshLists(out, "face_mouth", m.vertices, m.normals, m.colors, m.triangles);
    WriteBlendShapes(out, kMouthShapeNames, deltas);
    if (!out) return false;
    std::printf("%s\n", file.string().c_str());
    return true;
}

}  // namespace

bool WriteFaceRigMeshes(const std::filesystem::path& dir) {
    MeshData eye, pupil, upper, lower;
    Cap(eye, kEyeRadius, {0, 0, 1}, 75, kWhite, 16);
    Cap(pupil, kPupilRadius, {0, 0, 1}, 17, kInk, 6);
    // The glint sits up and to the face's right of the pupil's middle.
    Cap(pupil, kPupilRadius + 0.003f, {0.09f, 0.11f, 1}, 4.5f, kWhite, 3, 18);
    Lid(upper, 1);
    Lid(lower, -1);
    return Write(dir, "face_eye", eye) && Write(dir, "face_pupil", pupil) &&
           Write(dir, "face_lid_upper", upper) && Write(dir, "face_lid_lower", lower) &&
           WriteBrow(dir) && WriteMouth(dir);
}
