// Writes the breakable block's meshes into assets/meshes and its template into assets/templates:
// make_block_meshes [ASSETS_DIR].
//   block_intact.json        the whole block, rounded
//   block_edge.json          the frame around its front face
//   block_crack1_N.json      the first cracked stage: three pieces with thin gaps
//   block_crack2_N.json      the second stage: each of those cut again; they fall apart
//   present_box.json, present_ribbon.json   the present left behind
// The cracked stages are cut by the engine's own mesh cutter, so their cut faces are capped
// in a second submesh drawn with the cut-face material. Each piece is centred on its own
// middle; the template places it there.
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "platform/render/MeshPrimitives.h"
#include "platform/render/MeshSlice.h"

namespace {

using engine::Mesh;
using math::Vec3;
using Json = nlohmann::json;

constexpr Vec3 kBlockSize{1.0f, 1.0f, 0.7f};

struct Piece {
    std::shared_ptr<Mesh> mesh;
    Vec3 centre;
};

struct Plane {
    Vec3 point, normal;
};

Json Rounded(const std::vector<float>& values) {
    Json out = Json::array();
    for (float v : values) out.push_back(std::round(v * 10000.f) / 10000.f);
    return out;
}

bool WriteMesh(const std::filesystem::path& file, const std::string& name, const Mesh& mesh) {
    std::vector<float> v, n, uv;
    for (Vec3 p : mesh.vertices()) v.insert(v.end(), {p.x, p.y, p.z});
    for (Vec3 p : mesh.normals()) n.insert(n.end(), {p.x, p.y, p.z});
    for (math::Vec2 p : mesh.uv()) uv.insert(uv.end(), {p.x, p.y});
    Json j{{"name", name}, {"vertices", Rounded(v)}, {"normals", Rounded(n)}};
    if (!uv.empty()) j["uv"] = Rounded(uv);
    Json submeshes = Json::array();
    for (int s = 0; s < mesh.subMeshCount(); ++s) submeshes.push_back(mesh.GetTriangles(s));
    j["submeshes"] = submeshes;
    std::ofstream out(file);
    out << j.dump() << "\n";
    std::printf("%s  %zu triangles\n", file.string().c_str(), mesh.triangleCount());
    return static_cast<bool>(out);
}

// Moves a piece's vertices so that it is centred on its own middle, and shrinks it a little
// about it: the gaps between neighbouring pieces read as cracks.
Piece Centred(const Mesh& mesh, float shrink) {
    Vec3 centre = mesh.bounds().center;
    std::vector<Vec3> moved;
    for (Vec3 p : mesh.vertices()) moved.push_back((p - centre) * shrink);
    auto out = std::make_shared<Mesh>(mesh);
    out->SetVertices(std::move(moved));
    return {out, centre};
}

// Cuts every mesh by the plane that applies to it (planes are tried in turn on what lies on
// both sides of the previous ones).
std::vector<std::shared_ptr<Mesh>> CutAll(std::vector<std::shared_ptr<Mesh>> meshes,
                                          const std::vector<Plane>& planes) {
    for (const Plane& plane : planes) {
        std::vector<std::shared_ptr<Mesh>> next;
        for (const auto& m : meshes) {
            engine::MeshHalves h = engine::SliceMesh(*m, plane.point, plane.normal, 1);
            // A piece the plane misses stays whole.
            if (h.front) next.push_back(h.front);
            if (h.back) next.push_back(h.back);
        }
        meshes = std::move(next);
    }
    return meshes;
}

// A small plane-cut near each piece's own middle, different per piece.
std::vector<std::shared_ptr<Mesh>> CutEachOnce(const std::vector<std::shared_ptr<Mesh>>& meshes,
                                               const std::vector<Vec3>& normals) {
    std::vector<std::shared_ptr<Mesh>> out;
    for (size_t i = 0; i < meshes.size(); ++i) {
        engine::MeshHalves h = engine::SliceMesh(*meshes[i], meshes[i]->bounds().center,
                                                 normals[i % normals.size()], 1);
        if (h.front) out.push_back(h.front);
        if (h.back) out.push_back(h.back);
    }
    return out;
}

std::shared_ptr<Mesh> Merge(const std::vector<std::pair<std::shared_ptr<Mesh>, Vec3>>& parts) {
    std::vector<Vec3> v, n;
    std::vector<math::Vec2> uv;
    std::vector<uint32_t> tri;
    for (const auto& [mesh, offset] : parts) {
        auto base = static_cast<uint32_t>(v.size());
        for (Vec3 p : mesh->vertices()) v.push_back(p + offset);
        n.insert(n.end(), mesh->normals().begin(), mesh->normals().end());
        uv.insert(uv.end(), mesh->uv().begin(), mesh->uv().end());
        for (uint32_t i : mesh->GetTriangles(0)) tri.push_back(base + i);
    }
    auto out = std::make_shared<Mesh>();
    out->SetVertices(std::move(v));
    out->SetNormals(std::move(n));
    out->SetUV(std::move(uv));
    out->SetTriangles(std::move(tri));
    return out;
}

// The frame around the front face: four bars just in front of it.
std::shared_ptr<Mesh> Edge() {
    float w = kBlockSize.x, h = kBlockSize.y, bar = 0.09f, depth = 0.08f;
    float z = -kBlockSize.z * 0.5f - depth * 0.3f;
    using engine::primitives::Box;
    return Merge({{Box({w + bar, bar, depth}), {0, (h) / 2, z}},
                  {Box({w + bar, bar, depth}), {0, -(h) / 2, z}},
                  {Box({bar, h - bar, depth}), {(w) / 2, 0, z}},
                  {Box({bar, h - bar, depth}), {-(w) / 2, 0, z}}});
}

Json MeshChild(const std::string& name, const std::string& mesh, Vec3 at, bool enabled,
               bool capped) {
    Json materials = Json::array({"materials/block_stone.json"});
    if (capped) materials.push_back("materials/block_cut.json");
    Json renderer{{"type", "MeshRenderer"}, {"materials", materials}};
    if (!enabled) renderer["enabled"] = false;
    return {{"name", name},
            {"position", Rounded({at.x, at.y, at.z})},
            {"components",
             Json::array({{{"type", "MeshFilter"}, {"mesh", "meshes/" + mesh}}, renderer})}};
}

Json Stage(const std::filesystem::path& meshes, const std::string& stage,
           const std::vector<Piece>& pieces, Json& paths) {
    Json children = Json::array();
    for (size_t i = 0; i < pieces.size(); ++i) {
        std::string name = "Piece" + std::to_string(i);
        std::string file = "block_" + stage + "_" + std::to_string(i) + ".json";
        WriteMesh(meshes / file, "block_" + stage + "_" + std::to_string(i), *pieces[i].mesh);
        children.push_back(MeshChild(name, file, pieces[i].centre, false, true));
        paths.push_back(stage == "crack1" ? "Cracked1/" + name : "Cracked2/" + name);
    }
    return {{"name", stage == "crack1" ? "Cracked1" : "Cracked2"}, {"children", children}};
}

Json Sound(const std::string& name, const std::string& clip) {
    return {{"name", name},
            {"components",
             Json::array({{{"type", "AudioSource"}, {"clip", "audio/" + clip}, {"volume", 0.8}}})}};
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path assets = argc > 1 ? argv[1] : GAME_SOURCE_ASSETS;
    std::filesystem::path meshes = assets / "meshes";
    std::error_code ec;
    std::filesystem::create_directories(meshes, ec);

    WriteMesh(meshes / "block_intact.json", "block_intact",
              *engine::primitives::RoundedBox(kBlockSize, 0.06f, 3));
    WriteMesh(meshes / "block_edge.json", "block_edge", *Edge());
    WriteMesh(meshes / "present_box.json", "present_box",
              *engine::primitives::RoundedBox({0.5f, 0.42f, 0.5f}, 0.04f, 2));
    WriteMesh(meshes / "present_ribbon.json", "present_ribbon",
              *Merge({{engine::primitives::Box({0.53f, 0.45f, 0.1f}), {}},
                      {engine::primitives::Box({0.1f, 0.45f, 0.53f}), {}},
                      {engine::primitives::Box({0.22f, 0.08f, 0.22f}), {0, 0.25f, 0}}}));

    auto whole = engine::primitives::Box(kBlockSize);
    std::vector<std::shared_ptr<Mesh>> first =
        CutAll({whole}, {{{0.08f, 0.05f, 0}, {1, 0.35f, 0.05f}}});
    // The left half splits again, so the first stage shows three pieces.
    engine::MeshHalves left = engine::SliceMesh(*first[1], {-0.2f, -0.1f, 0}, {0.3f, 1, -0.1f}, 1);
    std::vector<std::shared_ptr<Mesh>> stage1 = {first[0], left.front, left.back};
    std::vector<std::shared_ptr<Mesh>> stage2 =
        CutEachOnce(stage1, {{0.2f, 1, 0.1f}, {1, -0.3f, 0.2f}, {-0.6f, 1, 0}});
    // The largest piece of the second stage splits once more: seven fragments.
    stage2.push_back(nullptr);
    engine::MeshHalves last =
        engine::SliceMesh(*stage2[0], stage2[0]->bounds().center, {1, 0.2f, -0.1f}, 1);
    stage2[0] = last.front;
    stage2.back() = last.back;

    std::vector<Piece> cracked1, cracked2;
    for (const auto& m : stage1) cracked1.push_back(Centred(*m, 0.985f));
    for (const auto& m : stage2) cracked2.push_back(Centred(*m, 0.95f));

    Json stage1Paths = Json::array(), stage2Paths = Json::array();
    Json children = Json::array();
    children.push_back(MeshChild("Intact", "block_intact.json", {}, true, false));
    children.push_back(MeshChild("Edge", "block_edge.json", {}, true, false));
    children.back()["components"][1]["materials"] = Json::array({"materials/block_edge.json"});
    children.push_back(Stage(meshes, "crack1", cracked1, stage1Paths));
    children.push_back(Stage(meshes, "crack2", cracked2, stage2Paths));
    children.push_back(Sound("Crack1", "crack1.wav"));
    children.push_back(Sound("Crack2", "crack2.wav"));
    children.push_back(Sound("Crumble", "crumble.wav"));

    Json block{
        {"name", "BlockWithFragments"},
        {"comment",
         "Written by tools/make_block_meshes.cpp. Three ball hits: two cracked stages, then the "
         "second stage's pieces fall apart and a present stays where the block stood."},
        {"components",
         Json::array({{{"type", "BoxCollider2D"}, {"size", {kBlockSize.x, kBlockSize.y}}},
                      {{"type", "BlockWithFragments"},
                       {"rootMeshRenderer", "Intact"},
                       {"blockEdgeMeshRenderer", "Edge"},
                       {"childIndex1MeshRenderers", stage1Paths},
                       {"childIndex2MeshRenderers", stage2Paths},
                       {"presentTemplate", "templates/Present.json"},
                       {"audioSources", {"Crack1", "Crack2", "Crumble"}}}})},
        {"children", children}};
    std::filesystem::path templ = assets / "templates" / "BlockWithFragments.json";
    std::ofstream out(templ);
    out << block.dump(2) << "\n";
    std::printf("%s\n", templ.string().c_str());
    return out ? 0 : 1;
}
