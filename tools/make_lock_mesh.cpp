// Writes the cuff's padlock into assets/meshes: make_lock_mesh [ASSETS_DIR].
//   restraint_lock.json   a rounded body under a round shackle (submesh 0) and the keyhole on
//                         its front face (submesh 1, drawn dark), centred on the body's middle
// One mesh, so the cuff's one renderer shows and hides the whole lock.
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "platform/render/MeshPrimitives.h"

namespace {

using engine::Mesh;
using math::Vec2;
using math::Vec3;
using Json = nlohmann::json;

constexpr float kPi = 3.14159265358979f;
constexpr Vec3 kBody{0.86f, 0.64f, 0.44f};
constexpr float kShackleRadius = 0.25f;  // of its arch, to the tube's middle
constexpr float kTube = 0.075f;

struct Part {
    std::vector<Vec3> v, n;
    std::vector<Vec2> uv;
    std::vector<uint32_t> tri;

    void Add(const Mesh& mesh, Vec3 offset, bool faceForward = false) {
        auto base = static_cast<uint32_t>(v.size());
        // Facing forward: the shape's up axis turned towards the camera (-z).
        auto turn = [&](Vec3 p) { return faceForward ? Vec3{p.x, p.z, -p.y} : p; };
        for (Vec3 p : mesh.vertices()) v.push_back(turn(p) + offset);
        for (Vec3 p : mesh.normals()) n.push_back(turn(p));
        uv.insert(uv.end(), mesh.uv().begin(), mesh.uv().end());
        for (uint32_t i : mesh.GetTriangles(0)) tri.push_back(base + i);
    }
};

// A tube of radius `kTube` along `path`, open at its ends (they sink into the body).
void AddTube(Part& part, const std::vector<Vec3>& path, int sides) {
    auto base = static_cast<uint32_t>(part.v.size());
    for (size_t i = 0; i < path.size(); ++i) {
        Vec3 ahead = path[std::min(i + 1, path.size() - 1)] - path[i > 0 ? i - 1 : 0];
        Vec3 side = Vec3{ahead.y, -ahead.x, 0}.Normalized();  // in the lock's plane
        Vec3 depth{0, 0, 1};
        for (int s = 0; s <= sides; ++s) {
            float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(sides);
            Vec3 normal = side * std::cos(a) + depth * std::sin(a);
            part.v.push_back(path[i] + normal * kTube);
            part.n.push_back(normal);
            part.uv.push_back({static_cast<float>(s) / static_cast<float>(sides),
                               static_cast<float>(i) / static_cast<float>(path.size() - 1)});
        }
    }
    auto ring = static_cast<uint32_t>(sides + 1);
    for (uint32_t i = 0; i + 1 < path.size(); ++i) {
        for (uint32_t s = 0; s < static_cast<uint32_t>(sides); ++s) {
            uint32_t a = base + i * ring + s, b = a + ring;
            part.tri.insert(part.tri.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    }
}

// Up from inside the body, over the arch and down again.
std::vector<Vec3> ShacklePath() {
    const float top = kBody.y * 0.5f + 0.14f;  // where the arch starts
    const float foot = kBody.y * 0.5f - 0.12f;
    std::vector<Vec3> path{{-kShackleRadius, foot, 0}};
    constexpr int kArc = 16;
    for (int i = 0; i <= kArc; ++i) {
        float a = kPi - kPi * static_cast<float>(i) / kArc;
        path.push_back({kShackleRadius * std::cos(a), top + kShackleRadius * std::sin(a), 0});
    }
    path.push_back({kShackleRadius, foot, 0});
    return path;
}

Json Rounded(const std::vector<float>& values) {
    Json out = Json::array();
    for (float v : values) out.push_back(std::round(v * 10000.f) / 10000.f);
    return out;
}

bool Write(const std::filesystem::path& file, const Part& lock, const Part& keyhole) {
    std::vector<float> v, n, uv;
    std::vector<uint32_t> first = lock.tri, second;
    for (const Part* p : {&lock, &keyhole}) {
        for (Vec3 q : p->v) v.insert(v.end(), {q.x, q.y, q.z});
        for (Vec3 q : p->n) n.insert(n.end(), {q.x, q.y, q.z});
        for (Vec2 q : p->uv) uv.insert(uv.end(), {q.x, q.y});
    }
    auto base = static_cast<uint32_t>(lock.v.size());
    for (uint32_t i : keyhole.tri) second.push_back(base + i);
    Json j{{"name", "restraint_lock"},
           {"vertices", Rounded(v)},
           {"normals", Rounded(n)},
           {"uv", Rounded(uv)},
           {"submeshes", Json::array({first, second})}};
    std::ofstream out(file);
    out << j.dump() << "\n";
    std::printf("%s  %zu triangles\n", file.string().c_str(), (first.size() + second.size()) / 3);
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path assets = argc > 1 ? argv[1] : GAME_SOURCE_ASSETS;
    std::error_code ec;
    std::filesystem::create_directories(assets / "meshes", ec);

    Part lock;
    lock.Add(*engine::primitives::RoundedBox(kBody, 0.1f, 3), {});
    AddTube(lock, ShacklePath(), 12);
    Part keyhole;
    const float front = -kBody.z * 0.5f - 0.012f;
    keyhole.Add(*engine::primitives::Cylinder(0.075f, 0.03f, 20), {0, 0.04f, front}, true);
    keyhole.Add(*engine::primitives::Box({0.07f, 0.16f, 0.03f}), {0, -0.06f, front});
    return Write(assets / "meshes" / "restraint_lock.json", lock, keyhole) ? 0 : 1;
}
