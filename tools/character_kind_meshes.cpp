// The character kinds' own meshes. Faces hug the front (-z) of a head of radius 0.5 like
// character_face; bodies are drawn in the frame of the chest bone that carries them.
//   bigguy_face   brows and a mouth with four shapes: 0 MouthOpen, 1 LeftBrowFrown,
//                 2 RightBrowFrown, 3 MouthFrown (his faces write -180: a broad grin)
//   bigguy_body   a round torso from the shoulders to below the hips: submesh 0 the skin,
//                 submesh 1 the shorts; shapes 0 ChestPuff, 1 LeftShoulderUp, 2 RightShoulderUp,
//                 3 BigBelly
//   bigguy_shirt  a vest over the torso, cut to cover the big belly too
//   woman_face    brows, lashes, nose, mouth and blush with twenty shapes (kWomanShapeNames)
//   cat_ear       a pointed ear, its inner side pink
#include "character_kind_meshes.h"

#include <array>
#include <cmath>
#include <fstream>
#include <vector>

#include "face_drawing.h"
#include "mesh_json.h"

namespace {

using namespace meshgen;

constexpr Rgba kWhite{1, 1, 1, 1};
constexpr Rgba kInk{0.16f, 0.12f, 0.14f, 1};
constexpr Rgba kBrowDark{0.22f, 0.14f, 0.10f, 1};
constexpr Rgba kMouthDark{0.50f, 0.12f, 0.18f, 1};
constexpr Rgba kLips{0.80f, 0.30f, 0.38f, 1};
constexpr Rgba kBlush{1.0f, 0.55f, 0.60f, 1};
constexpr Rgba kNose{0.62f, 0.40f, 0.36f, 1};
constexpr Rgba kEarInside{1.0f, 0.70f, 0.76f, 1};

// Face layers sit 0.02 apart: these faces draw more layers than the common face.
constexpr float kFaceLayerStep = 0.02f;

/// One unit of a shape (-1 for none): what a drawing reads to place its points.
template <int Count>
struct Amounts {
    std::array<float, Count> w{};
    explicit Amounts(int shape) {
        if (shape >= 0) w[static_cast<size_t>(shape)] = 1;
    }
    float operator[](int i) const { return w[static_cast<size_t>(i)]; }
};

// ---- the big character's face ----

enum BigFaceShape { BigMouthOpen, LeftBrowFrown, RightBrowFrown, BigMouthFrown, kBigFaceShapes };
using BigAmounts = Amounts<kBigFaceShapes>;

bool WriteBigGuyFace(const std::filesystem::path& file) {
    FaceDrawing f(kBigFaceShapes);
    // The mouth: a wide line whose corners a frown pulls down (so -180 lifts them into a grin)
    // and whose lower edge an open mouth drops.
    f.Band(22, 1, kMouthDark, [](int s, float t) -> std::pair<P2, P2> {
        BigAmounts a(s);
        float u = -std::cos(t * kPi);
        float across = std::sqrt(std::max(0.f, 1 - u * u));
        float x = u * 0.16f;
        float y = -0.2f - a[BigMouthFrown] * 0.045f * u * u;
        float top = y + 0.014f, bottom = y - 0.014f - a[BigMouthOpen] * 0.075f * across;
        return {{x, top}, {x, bottom}};
    });
    for (float side : {-1.f, 1.f}) {
        int frown = side < 0 ? LeftBrowFrown : RightBrowFrown;
        f.Band(10, 1, kBrowDark, [side, frown](int s, float t) {
            BigAmounts a(s);
            float inner = 0.06f * side, outer = 0.25f * side;
            P2 in{inner, 0.2f - a[frown] * 0.05f}, out{outer, 0.2f + a[frown] * 0.01f};
            P2 mid{(inner + outer) / 2, 0.225f};
            return Along(Curve(side < 0 ? out : in, mid, side < 0 ? in : out), 0.03f, t);
        });
    }
    // Stubble: a darker band round the chin that no shape moves.
    f.Band(18, 0, {0.55f, 0.42f, 0.36f, 0.55f}, [](int, float t) {
        auto [top, bottom] = Oval({0, -0.25f}, 0.24f, 0.11f, t);
        return std::pair<P2, P2>{top, bottom};
    });
    return WriteFaceMesh(file, "bigguy_face", f,
                         {"MouthOpen", "LeftBrowFrown", "RightBrowFrown", "MouthFrown"},
                         kFaceLayerStep);
}

// ---- the big character's body and shirt ----

enum BodyShape { ChestPuff, LeftShoulderUp, RightShoulderUp, BigBelly, kBodyShapes };

constexpr float kBodyTop = 0.62f, kBodyBottom = -1.02f, kShortsTop = -0.42f;
constexpr int kRings = 26, kSegments = 28;

/// The torso's half width at height y (chest frame), before any shape.
float TorsoRadius(float y) {
    float t = (y - kBodyBottom) / (kBodyTop - kBodyBottom);  // 0 bottom .. 1 top
    float round = std::sin(std::min(t, 0.97f) * kPi * 0.5f + 0.25f);
    return 0.36f + 0.30f * round * (1.1f - 0.5f * t * t);
}

/// How far each shape moves a point of the torso at angle a (0 = the side, -pi/2 = the front
/// facing the camera) and height y: the offset at the shape's full weight.
P3 BodyOffset(int shape, float a, float y, float inflate) {
    float cx = std::cos(a), cz = std::sin(a);
    float front = std::max(0.f, -cz);
    auto bump = [](float y0, float width, float at) {
        float d = (at - y0) / width;
        return std::exp(-d * d);
    };
    switch (shape) {
        case ChestPuff: {
            float k = 0.08f * bump(0.2f, 0.25f, y) * front;
            return {cx * k, 0, cz * k};
        }
        case LeftShoulderUp:
        case RightShoulderUp: {
            float sideSign = shape == LeftShoulderUp ? -1.f : 1.f;
            float k = 0.09f * bump(kBodyTop, 0.25f, y) * std::max(0.f, cx * sideSign);
            return {0, k, 0};
        }
        case BigBelly: {
            float k = (0.30f + inflate) * bump(-0.38f, 0.42f, y) * (0.35f + 0.65f * front);
            return {cx * k, -0.03f * front, cz * k};
        }
        default:
            return {};
    }
}

struct Lathe {
    std::vector<P3> vertices, normals;
    std::vector<Rgba> colors;
    std::vector<std::vector<P3>> shapes;
};

// Rings of the torso between two heights, each point pushed out by `inflate` and, when
// `withBelly`, by the big belly already.
Lathe TorsoRings(float top, float bottom, float inflate, bool withBelly) {
    Lathe l;
    l.shapes.resize(kBodyShapes);
    for (int r = 0; r <= kRings; ++r) {
        float y = top + (bottom - top) * static_cast<float>(r) / kRings;
        float rad = TorsoRadius(y) + inflate;
        for (int s = 0; s <= kSegments; ++s) {
            float a = 2 * kPi * static_cast<float>(s) / kSegments;
            float cx = std::cos(a), cz = std::sin(a);
            P3 p{cx * rad, y, cz * rad * 0.78f};
            if (withBelly) {
                P3 d = BodyOffset(BigBelly, a, y, inflate);
                p = {p.x + d.x, p.y + d.y, p.z + d.z};
            }
            l.vertices.push_back(p);
            l.normals.push_back({cx, 0, cz});
            l.colors.push_back(kWhite);
            for (int sh = 0; sh < kBodyShapes; ++sh)
                l.shapes[static_cast<size_t>(sh)].push_back(BodyOffset(sh, a, y, 0));
        }
    }
    return l;
}

/// Triangles of rings `from` to `to` (ring indices), facing out.
std::vector<unsigned> RingTriangles(int from, int to) {
    std::vector<unsigned> tris;
    const unsigned row = kSegments + 1;
    for (int r = from; r < to; ++r)
        for (unsigned s = 0; s < kSegments; ++s) {
            unsigned a = static_cast<unsigned>(r) * row + s, b = a + row;
            tris.insert(tris.end(), {a, a + 1, b, a + 1, b + 1, b});
        }
    return tris;
}

void WriteSubmeshes(std::ofstream& out, const std::vector<std::vector<unsigned>>& lists) {
    out << "  \"submeshes\": [";
    for (size_t i = 0; i < lists.size(); ++i) {
        out << (i ? ",\n   [" : "\n   [");
        for (size_t k = 0; k < lists[i].size(); ++k) out << (k ? "," : "") << lists[i][k];
        out << "]";
    }
    out << "]";
}

bool WriteBigGuyBody(const std::filesystem::path& file) {
    Lathe l = TorsoRings(kBodyTop, kBodyBottom, 0, false);
    // The ring where the shorts begin.
    int shortsRing =
        static_cast<int>(std::round((kShortsTop - kBodyTop) / (kBodyBottom - kBodyTop) * kRings));
    std::vector<unsigned> skin = RingTriangles(0, shortsRing);
    std::vector<unsigned> shorts = RingTriangles(shortsRing, kRings);
    // Caps: the neck closes the skin at the top, the crotch closes the shorts at the bottom.
    auto cap = [&l](int ring, float y, bool up, std::vector<unsigned>& into) {
        auto centre = static_cast<unsigned>(l.vertices.size());
        l.vertices.push_back({0, y, 0});
        l.normals.push_back({0, up ? 1.f : -1.f, 0});
        l.colors.push_back(kWhite);
        for (auto& shape : l.shapes) shape.push_back({});
        unsigned first = static_cast<unsigned>(ring) * (kSegments + 1);
        for (unsigned s = 0; s < kSegments; ++s) {
            if (up)
                into.insert(into.end(), {centre, first + s + 1, first + s});
            else
                into.insert(into.end(), {centre, first + s, first + s + 1});
        }
    };
    cap(0, kBodyTop, true, skin);
    cap(kRings, kBodyBottom, false, shorts);
    std::ofstream out(file);
    if (!out) return false;
    WriteVertexLists(out, "bigguy_body", l.vertices, l.normals, l.colors);
    out << ",\n";
    WriteSubmeshes(out, {skin, shorts});
    WriteBlendShapes(out, {"ChestPuff", "LeftShoulderUp", "RightShoulderUp", "BigBelly"}, l.shapes);
    return static_cast<bool>(out);
}

bool WriteBigGuyShirt(const std::filesystem::path& file) {
    // A little outside the torso and cut for the big belly, from the shoulders to the shorts.
    Lathe l = TorsoRings(kBodyTop - 0.04f, kShortsTop + 0.1f, 0.035f, true);
    std::vector<unsigned> tris = RingTriangles(0, kRings);
    // A light band at the hem and round the neck.
    const unsigned row = kSegments + 1;
    for (unsigned i = 0; i < row; ++i) {
        l.colors[i] = {0.85f, 0.85f, 0.85f, 1};
        l.colors[l.colors.size() - 1 - i] = {0.85f, 0.85f, 0.85f, 1};
    }
    return WriteMesh(file, "bigguy_shirt", l.vertices, l.normals, l.colors, tris);
}

// ---- the woman's face ----

enum WomanShape {
    LidsDown,        // 0  the lash lines drop over the eyes
    CheeksDown,      // 1  the cheeks (under the eyes) sink; negative lifts them in a smile
    BrowsTogether,   // 2  the brows move towards the nose
    BrowsOuterDown,  // 3  the brows' outer ends drop
    MouthNarrow,     // 4  the corners move in; -500 stretches a broad smile
    BlushLeft,       // 5
    BlushRight,      // 6
    TongueOut,       // 7
    MouthOpen,       // 8  the lower lip drops
    WinkLeft,        // 9
    WinkRight,       // 10
    MouthCornersUp,  // 11
    MouthUp,         // 12 the whole mouth rises; negative drops the jaw
    BrowsInnerUp,    // 13 the worried or startled brow
    MouthFrown,      // 14 corners down, middle up
    Pout,            // 15
    LipsThin,        // 16 negative: fuller lips
    NoseWrinkle,     // 17
    BrowsUp,         // 18
    MouthSideways,   // 19
    kWomanShapes
};
const std::vector<const char*> kWomanShapeNames = {
    "LidsDown",  "CheeksDown",     "BrowsTogether", "BrowsOuterDown", "MouthNarrow",
    "BlushLeft", "BlushRight",     "TongueOut",     "MouthOpen",      "WinkLeft",
    "WinkRight", "MouthCornersUp", "MouthUp",       "BrowsInnerUp",   "MouthFrown",
    "Pout",      "LipsThin",       "NoseWrinkle",   "BrowsUp",        "MouthSideways"};
using WomanAmounts = Amounts<kWomanShapes>;

constexpr float kEyeX = 0.16f, kEyeY = 0.06f;

void DrawWomanBrow(FaceDrawing& f, float side) {
    f.Band(12, 2, kBrowDark, [side](int s, float t) {
        WomanAmounts a(s);
        float lift = a[BrowsUp] * 0.022f;
        float inX = (0.07f - a[BrowsTogether] * 0.018f) * side;
        float outX = 0.25f * side;
        P2 in{inX, 0.215f + lift + a[BrowsInnerUp] * 0.022f};
        P2 out{outX, 0.2f + lift - a[BrowsOuterDown] * 0.018f};
        P2 mid{(inX + outX) / 2, 0.245f + lift + a[BrowsInnerUp] * 0.006f};
        return Along(Curve(side < 0 ? out : in, mid, side < 0 ? in : out), 0.011f, t);
    });
}

void DrawWomanLashes(FaceDrawing& f, float side) {
    int wink = side < 0 ? WinkLeft : WinkRight;
    f.Band(12, 2, kInk, [side, wink](int s, float t) {
        WomanAmounts a(s);
        float drop = a[LidsDown] * 0.012f + a[wink] * 0.06f;
        P2 c{kEyeX * side, kEyeY};
        P2 in{c.x - 0.065f * side, c.y + 0.03f - drop * 0.5f};
        P2 out{c.x + 0.08f * side, c.y + 0.06f - drop * 0.3f};  // a flick at the outer end
        P2 mid{c.x, c.y + 0.085f - drop};
        return Along(Curve(side < 0 ? out : in, mid, side < 0 ? in : out), 0.011f, t);
    });
    // The cheek line under the eye: a smile lifts it.
    f.Band(8, 1, {0.86f, 0.62f, 0.58f, 1}, [side](int s, float t) {
        WomanAmounts a(s);
        float y = kEyeY - 0.1f - a[CheeksDown] * 0.02f;
        P2 c{kEyeX * side, y};
        return Along(
            Curve({c.x - 0.05f, c.y + 0.01f}, {c.x, c.y - 0.01f}, {c.x + 0.05f, c.y + 0.01f}),
            0.005f, t);
    });
}

// How a band of the woman's mouth follows her shapes: its half width, how far narrowing and
// pouting take from it, and how far the corners rise and a frown pulls them down.
struct MouthCurve {
    float half, narrow, pout, cornersUp, frown;
};

// The point of `curve` at `u` (-1 .. 1 across the mouth); `across` is 0 at the corners.
P2 MouthPoint(const WomanAmounts& a, const MouthCurve& curve, float u, float across) {
    float half = curve.half - a[MouthNarrow] * curve.narrow - a[Pout] * curve.pout;
    float x = u * half + a[MouthSideways] * 0.04f;
    float y = -0.2f + a[MouthUp] * 0.012f +
              u * u * (a[MouthCornersUp] * curve.cornersUp - a[MouthFrown] * curve.frown) +
              a[MouthFrown] * 0.01f * across;
    return {x, y};
}

void DrawWomanMouth(FaceDrawing& f) {
    // The lips as one band: the top edge is the upper lip, the bottom edge the lower lip.
    f.Band(22, 1, kLips, [](int s, float t) -> std::pair<P2, P2> {
        WomanAmounts a(s);
        float u = -std::cos(t * kPi);
        float across = std::sqrt(std::max(0.f, 1 - u * u));
        auto [x, y] = MouthPoint(a, {0.1f, 0.012f, 0.03f, 0.022f, 0.03f}, u, across);
        float lip = 0.013f - a[LipsThin] * 0.006f;
        float open = a[MouthOpen] * 0.045f * across;
        return {{x, y + lip * across + 0.004f}, {x, y - lip * across - open - 0.004f}};
    });
    // The opening inside: collapsed on the lips' middle line until the mouth opens.
    f.Band(22, 2, kMouthDark, [](int s, float t) -> std::pair<P2, P2> {
        WomanAmounts a(s);
        float u = -std::cos(t * kPi);
        float across = std::sqrt(std::max(0.f, 1 - u * u));
        auto [x, y] = MouthPoint(a, {0.085f, 0.011f, 0.026f, 0.02f, 0.027f}, u, across);
        float open = a[MouthOpen] * 0.04f * across;
        return {{x, y - 0.002f * across}, {x, y - 0.002f * across - open}};
    });
    f.Band(10, 3, {1.0f, 0.5f, 0.56f, 1}, [](int s, float t) {
        WomanAmounts a(s);
        if (a[TongueOut] == 0) return Collapsed({0, -0.215f});
        return Oval({0, -0.245f}, 0.04f, 0.035f, t);
    });
}

void DrawWomanNose(FaceDrawing& f) {
    f.Band(8, 1, kNose, [](int s, float t) {
        WomanAmounts a(s);
        float y = -0.07f + a[NoseWrinkle] * 0.012f;
        return Along(Curve({-0.03f, y + 0.01f}, {0, y - 0.012f}, {0.03f, y + 0.01f}), 0.006f, t);
    });
}

void DrawWomanBlush(FaceDrawing& f, float side) {
    int shape = side < 0 ? BlushLeft : BlushRight;
    f.Band(10, 0, kBlush, [side, shape](int s, float t) {
        WomanAmounts a(s);
        P2 c{0.25f * side, -0.1f};
        return Oval(c, 0.065f * a[shape], 0.032f * a[shape], t);
    });
}

bool WriteWomanFace(const std::filesystem::path& file) {
    FaceDrawing f(kWomanShapes);
    DrawWomanBlush(f, -1);
    DrawWomanBlush(f, 1);
    DrawWomanNose(f);
    DrawWomanMouth(f);
    for (float side : {-1.f, 1.f}) {
        DrawWomanBrow(f, side);
        DrawWomanLashes(f, side);
    }
    return WriteFaceMesh(file, "woman_face", f, kWomanShapeNames, kFaceLayerStep);
}

// ---- the cat ear ----

bool WriteCatEar(const std::filesystem::path& file) {
    // A flat pyramid standing on y = 0 with its tip at y = 1, its front (-z) pink inside.
    const P3 tip{0, 1, 0}, left{-0.5f, 0, 0}, right{0.5f, 0, 0}, front{0, 0, -0.22f},
        back{0, 0, 0.22f};
    const P3 innerTip{0, 0.78f, -0.115f}, innerLeft{-0.3f, 0.08f, -0.115f},
        innerRight{0.3f, 0.08f, -0.115f};
    std::vector<P3> vertices, normals;
    std::vector<Rgba> colors;
    std::vector<unsigned> tris;
    auto face = [&](P3 a, P3 b, P3 c, Rgba color) {
        P3 u{b.x - a.x, b.y - a.y, b.z - a.z}, v{c.x - a.x, c.y - a.y, c.z - a.z};
        P3 n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
        float len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        n = {n.x / len, n.y / len, n.z / len};
        auto first = static_cast<unsigned>(vertices.size());
        for (P3 p : {a, b, c}) {
            vertices.push_back(p);
            normals.push_back(n);
            colors.push_back(color);
        }
        tris.insert(tris.end(), {first, first + 1, first + 2});
    };
    face(left, tip, front, kWhite);
    face(front, tip, right, kWhite);
    face(right, tip, back, kWhite);
    face(back, tip, left, kWhite);
    face(left, front, right, kWhite);
    face(left, right, back, kWhite);
    face(innerLeft, innerTip, innerRight, kEarInside);
    return WriteMesh(file, "cat_ear", vertices, normals, colors, tris);
}

}  // namespace

bool WriteCharacterKindMeshes(const std::filesystem::path& dir) {
    return WriteMeshFiles(dir, {{"bigguy_face.json", WriteBigGuyFace},
                                {"bigguy_body.json", WriteBigGuyBody},
                                {"bigguy_shirt.json", WriteBigGuyShirt},
                                {"woman_face.json", WriteWomanFace},
                                {"cat_ear.json", WriteCatEar}});
}
