// Writes the characters' generated meshes into assets/meshes: make_character_meshes [OUTPUT_DIR].
//   character_face.json   eyes, brows, mouth and cheeks hugging the front of a head of radius
//                         0.5, coloured per vertex, with the blend shapes the reaction poses set
//   character_rays.json   a ring of sun rays that spins behind a character
//   character_cone.json   a striped cone (a party hat) of height 1 on a base of radius 0.5
//   face_*.json           the parts of the face rig (see face_rig_meshes.cpp)
//   bigguy_*, woman_face, cat_ear  the character kinds' own (see character_kind_meshes.cpp)
// The character face looks along -z (towards the camera); blend-shape weights of 100 give the
// full shape.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "character_kind_meshes.h"
#include "face_drawing.h"
#include "face_rig_meshes.h"
#include "mesh_json.h"

namespace {

using namespace meshgen;

constexpr Rgba kEyeDark{0.16f, 0.13f, 0.22f, 1};
constexpr Rgba kWhite{1, 1, 1, 1};
constexpr Rgba kMouth{0.55f, 0.16f, 0.22f, 1};
constexpr Rgba kTongue{1.0f, 0.50f, 0.56f, 1};
constexpr Rgba kBrow{0.30f, 0.20f, 0.15f, 1};
constexpr Rgba kBlush{1.0f, 0.62f, 0.66f, 1};

/// The face's shapes, in the order the poses index them.
enum Shape {
    EyesWide,
    EyesSqueeze,
    EyesHappy,
    MouthOpen,
    MouthGrin,
    MouthWavy,
    BrowsUp,
    BrowsWorried,
    kShapeCount
};
const char* const kShapeNames[kShapeCount] = {"EyesWide",  "EyesSqueeze", "EyesHappy",
                                              "MouthOpen", "MouthGrin",   "MouthWavy",
                                              "BrowsUp",   "BrowsWorried"};

void DrawEye(FaceDrawing& f, float side) {
    // side -1 is the eye on the screen's left; its squeezed shape points towards the nose.
    P2 c{0.165f * side, 0.05f};
    f.Band(14, 1, kWhite, [c, side](int s, float t) {  // hidden behind the pupil unless wide
        if (s == EyesWide) return Oval({c.x, c.y + 0.01f}, 0.115f, 0.14f, t);
        if (s == EyesSqueeze || s == EyesHappy) return Collapsed(c);
        return Oval(c, 0.05f, 0.07f, t);
    });
    f.Band(14, 2, kEyeDark, [c, side](int s, float t) {
        if (s == EyesWide) return Oval({c.x, c.y - 0.005f}, 0.045f, 0.055f, t);
        if (s == EyesSqueeze) {
            float tip = -side * 0.06f;  // towards the middle of the face
            std::vector<P2> chevron{
                {c.x - tip, c.y + 0.065f}, {c.x + tip, c.y}, {c.x - tip, c.y - 0.065f}};
            return Along(chevron, 0.02f, t);
        }
        if (s == EyesHappy)
            return Along(
                Curve({c.x - 0.075f, c.y - 0.02f}, {c.x, c.y + 0.11f}, {c.x + 0.075f, c.y - 0.02f}),
                0.02f, t);
        return Oval(c, 0.07f, 0.095f, t);
    });
    P2 glint{c.x + 0.025f, c.y + 0.04f};
    f.Band(8, 3, kWhite, [glint, c](int s, float t) {
        if (s == EyesWide) return Oval({c.x + 0.014f, c.y + 0.014f}, 0.014f, 0.014f, t);
        if (s == EyesSqueeze || s == EyesHappy) return Collapsed(c);
        return Oval(glint, 0.022f, 0.022f, t);
    });
}

void DrawBrow(FaceDrawing& f, float side) {
    P2 c{0.17f * side, 0.225f};
    f.Band(10, 1, kBrow, [c, side](int s, float t) {
        float inner = -side, outer = side;  // x directions towards and away from the nose
        P2 in{c.x + inner * 0.06f, c.y}, out{c.x + outer * 0.06f, c.y}, mid{c.x, c.y + 0.03f};
        if (s == BrowsUp) {
            in.y += 0.04f;
            out.y += 0.03f;
            mid.y += 0.065f;
        } else if (s == BrowsWorried) {
            in.y += 0.05f;
            out.y -= 0.03f;
            mid.y += 0.005f;
        }
        std::vector<P2> path = Curve(side < 0 ? out : in, mid, side < 0 ? in : out);
        return Along(path, 0.017f, t);
    });
}

void DrawMouth(FaceDrawing& f) {
    f.Band(18, 1, kMouth, [](int s, float t) -> std::pair<P2, P2> {
        float u = -std::cos(t * kPi);  // -1 .. 1 across the mouth
        float across = std::sqrt(std::max(0.f, 1 - u * u));
        if (s == MouthOpen) return Oval({0, -0.215f}, 0.07f, 0.09f, t);
        if (s == MouthGrin) {
            float x = u * 0.165f;
            return {{x, -0.15f + 0.035f * u * u}, {x, -0.15f + 0.035f * u * u - 0.15f * across}};
        }
        if (s == MouthWavy) {
            float x = u * 0.12f, y = -0.21f + 0.022f * std::sin(u * 3 * kPi);
            return {{x, y + 0.016f}, {x, y - 0.016f}};
        }
        float x = u * 0.11f, y = -0.2f + 0.05f * u * u;  // a small friendly smile
        return {{x, y + 0.012f}, {x, y - 0.012f - 0.018f * across}};
    });
    f.Band(10, 2, kTongue, [](int s, float t) {
        if (s == MouthGrin) {
            auto [top, bottom] = Oval({0, -0.258f}, 0.075f, 0.04f, t);
            top.y = std::min(top.y, -0.24f);  // only the lower half shows inside the grin
            return std::pair<P2, P2>{top, bottom};
        }
        return Collapsed({0, -0.21f});
    });
}

void DrawCheek(FaceDrawing& f, float side) {
    f.Band(10, 0, kBlush, [side](int, float t) {
        return Oval({0.27f * side, -0.09f}, 0.06f, 0.035f, t);
    });
}

constexpr float kFaceLayerStep = 0.025f;

bool WriteFace(const std::filesystem::path& file) {
    FaceDrawing f(kShapeCount);
    DrawCheek(f, -1);
    DrawCheek(f, 1);
    DrawEye(f, -1);
    DrawEye(f, 1);
    DrawBrow(f, -1);
    DrawBrow(f, 1);
    DrawMouth(f);
    return WriteFaceMesh(file, "character_face", f,
                         std::vector<const char*>(kShapeNames, kShapeNames + kShapeCount),
                         kFaceLayerStep);
}

/// Sun rays: wedges round the z axis in the x/y plane, facing -z, alternately warm and pale.
bool WriteRays(const std::filesystem::path& file) {
    constexpr int kRays = 14;
    constexpr float kInner = 0.18f, kOuter = 1.0f;
    std::vector<P3> vertices, normals;
    std::vector<Rgba> colors;
    std::vector<unsigned> triangles;
    for (int i = 0; i < kRays; ++i) {
        float a = 2 * kPi * static_cast<float>(i) / kRays;
        float half = kPi / kRays * 0.55f;
        Rgba c = i % 2 ? Rgba{1, 0.93f, 0.62f, 0.55f} : Rgba{1, 0.80f, 0.45f, 0.55f};
        Rgba tip{c.r, c.g, c.b, 0.0f};  // rays fade out towards their ends
        auto at = [](float angle, float r) {
            return P3{std::cos(angle) * r, std::sin(angle) * r, 0};
        };
        auto first = static_cast<unsigned>(vertices.size());
        vertices.insert(vertices.end(), {at(a - half * 0.35f, kInner), at(a + half * 0.35f, kInner),
                                         at(a - half, kOuter), at(a + half, kOuter)});
        colors.insert(colors.end(), {c, c, tip, tip});
        triangles.insert(triangles.end(),
                         {first, first + 2, first + 1, first + 1, first + 2, first + 3});
    }
    normals.assign(vertices.size(), P3{0, 0, -1});
    return WriteMesh(file, "character_rays", vertices, normals, colors, triangles);
}

/// A cone with its base on y = 0 and its tip at y = 1, in bands of two colours, and a base disc.
bool WriteCone(const std::filesystem::path& file) {
    constexpr int kSegments = 28, kBands = 5;
    std::vector<P3> vertices, normals;
    std::vector<Rgba> colors;
    std::vector<unsigned> triangles;
    const Rgba stripes[2] = {{1, 1, 1, 1}, {0.72f, 0.72f, 0.78f, 1}};
    float slope = 0.5f;  // radius over height
    float ny = slope / std::sqrt(1 + slope * slope), nr = 1 / std::sqrt(1 + slope * slope);
    for (int b = 0; b < kBands; ++b) {
        float y0 = static_cast<float>(b) / kBands, y1 = static_cast<float>(b + 1) / kBands;
        for (int s = 0; s <= kSegments; ++s) {
            float a = 2 * kPi * static_cast<float>(s) / kSegments;
            float cx = std::cos(a), cz = std::sin(a);
            for (float y : {y0, y1}) {
                float r = 0.5f * (1 - y);
                vertices.push_back({cx * r, y, cz * r});
                normals.push_back({cx * nr, ny, cz * nr});
                colors.push_back(stripes[b % 2]);
            }
        }
        auto first = static_cast<unsigned>(vertices.size() - (kSegments + 1) * 2);
        for (unsigned s = 0; s < kSegments; ++s) {
            unsigned a = first + s * 2;
            triangles.insert(triangles.end(), {a, a + 1, a + 2, a + 2, a + 1, a + 3});
        }
    }
    auto centre = static_cast<unsigned>(vertices.size());
    vertices.push_back({0, 0, 0});
    normals.push_back({0, -1, 0});
    colors.push_back(stripes[0]);
    for (int s = 0; s <= kSegments; ++s) {
        float a = 2 * kPi * static_cast<float>(s) / kSegments;
        vertices.push_back({std::cos(a) * 0.5f, 0, std::sin(a) * 0.5f});
        normals.push_back({0, -1, 0});
        colors.push_back(stripes[0]);
        if (s > 0)
            triangles.insert(triangles.end(), {centre, centre + static_cast<unsigned>(s),
                                               centre + static_cast<unsigned>(s) + 1});
    }
    return WriteMesh(file, "character_cone", vertices, normals, colors, triangles);
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path dir = argc > 1 ? argv[1] : GAME_SOURCE_ASSETS "/meshes";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::filesystem::path failed;
    if (!WriteMeshFiles(dir,
                        {{"character_face.json", WriteFace},
                         {"character_rays.json", WriteRays},
                         {"character_cone.json", WriteCone}},
                        &failed)) {
        std::fprintf(stderr, "make_character_meshes: cannot write %s\n", failed.string().c_str());
        return 1;
    }
    if (!WriteCharacterKindMeshes(dir)) {
        std::fprintf(stderr, "make_character_meshes: cannot write the kinds' meshes into %s\n",
                     dir.string().c_str());
        return 1;
    }
    if (!WriteFaceRigMeshes(dir)) {
        std::fprintf(stderr, "make_character_meshes: cannot write the face rig into %s\n",
                     dir.string().c_str());
        return 1;
    }
    return 0;
}
