// Reading meshes from our JSON mesh files.
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshGltf.h"
#include "platform/render/MeshPrimitives.h"
#include "platform/resources/Resources.h"
#include "platform/serialize/JsonRead.h"

namespace engine {

namespace {

/// Thrown inside the reader only; turned into one warning naming the file.
struct MeshFormatError {
    // The reason alone, worded to follow "cannot be used: "; FromJson adds the asset's path when
    // it catches this.
    std::string what;
};

// A missing key gives the fallback, but a key with the wrong type throws, so a bad value is
// reported and not silently replaced. The range is not looked at: a negative radius passes through
// as written.
float Number(const Json& j, const char* key, float fallback) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (!it->is_number()) throw MeshFormatError{fmt::format("\"{}\" must be a number", key)};
    return it->get<float>();
}

// The value in the file is clamped to 1..most: 0 and -5 both become 1, and 5000 becomes 512. The
// fallback is returned as it stands, so callers must pass one that is already in range.
int Whole(const Json& j, const char* key, int fallback, int most = 512) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    // True for signed and unsigned integers but not for a number written as 32.0, which the
    // library stores as a float and which is refused here.
    if (!it->is_number_integer())
        throw MeshFormatError{fmt::format("\"{}\" must be a whole number", key)};
    // Primitive detail is bounded so a typo cannot ask for a mesh of billions of vertices.
    if (it->is_number_unsigned())
        return static_cast<int>(
            std::clamp<uint64_t>(it->get<uint64_t>(), 1, static_cast<uint64_t>(most)));
    // Signed values, which in parsed text are the negative ones. Unsigned values are handled apart
    // because one above the int64 range would turn negative here and be clamped to 1, not to
    // `most`.
    return static_cast<int>(std::clamp<int64_t>(it->get<int64_t>(), 1, most));
}

// The size is tested before the elements are indexed, because indexing a const JSON array past its
// end is undefined.
Vec3 Triple(const Json& j, const char* key, Vec3 fallback) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (!it->is_array() || it->size() != 3 || !(*it)[0].is_number() || !(*it)[1].is_number() ||
        !(*it)[2].is_number())
        throw MeshFormatError{fmt::format("\"{}\" must be [x, y, z]", key)};
    return {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
}

// A missing key and an empty list both give an empty result, which is how optional attributes are
// left out. Otherwise the length must be a multiple of `stride`: 7 numbers with a stride of 3
// throw.
std::vector<float> Floats(const Json& j, const char* key, size_t stride) {
    std::vector<float> out;
    auto it = j.find(key);
    if (it == j.end()) return out;
    if (!it->is_array())
        throw MeshFormatError{fmt::format("\"{}\" must be a list of numbers", key)};
    out.reserve(it->size());
    for (const Json& v : *it) {
        if (!v.is_number())
            throw MeshFormatError{fmt::format("\"{}\" holds a value that is not a number", key)};
        out.push_back(v.get<float>());
    }
    if (out.size() % stride != 0)
        throw MeshFormatError{
            fmt::format("\"{}\" holds {} numbers, not a multiple of {}", key, out.size(), stride)};
    return out;
}

// Regroups a flat list, so 1,2,3,4,5,6 becomes (1,2,3) and (4,5,6). Floats has already refused
// lengths that are not multiples of three, so f[i * 3 + 2] stays in range.
std::vector<Vec3> Vec3s(const Json& j, const char* key) {
    std::vector<float> f = Floats(j, key, 3);
    std::vector<Vec3> out(f.size() / 3);
    for (size_t i = 0; i < out.size(); ++i) out[i] = {f[i * 3], f[i * 3 + 1], f[i * 3 + 2]};
    return out;
}

// Checks each number by itself; whether it names an existing vertex cannot be told from the list
// alone.
std::vector<uint32_t> Indices(const Json& j) {
    if (!j.is_array()) throw MeshFormatError{"a triangle list must be a list of vertex numbers"};
    std::vector<uint32_t> out;
    out.reserve(j.size());
    for (const Json& v : j) {
        if (!v.is_number_unsigned() && !(v.is_number_integer() && v.get<int64_t>() >= 0))
            throw MeshFormatError{"a triangle list holds a value that is not a vertex number"};
        uint64_t i = v.get<uint64_t>();
        // Tested before narrowing, since 4294967296 would otherwise wrap to vertex 0.
        if (i > UINT32_MAX)
            throw MeshFormatError{"a triangle list holds a vertex number that is too large"};
        out.push_back(static_cast<uint32_t>(i));
    }
    return out;
}

// `kind` must match exactly. Parameters left out take the defaults given here, and keys that the
// chosen shape does not use are ignored.
std::shared_ptr<Mesh> MakePrimitive(const Json& j, const std::string& kind) {
    if (kind == "sphere")
        return primitives::Sphere(Number(j, "radius", 0.5f), Whole(j, "segments", 32),
                                  Whole(j, "rings", 16));
    if (kind == "box") return primitives::Box(Triple(j, "size", Vec3::One()));
    if (kind == "roundedBox")
        // Each corner's segments divide all six faces both ways: 64 already gives 100,000
        // vertices.
        return primitives::RoundedBox(Triple(j, "size", Vec3::One()), Number(j, "radius", 0.1f),
                                      Whole(j, "segments", 4, 64));
    if (kind == "capsule")
        return primitives::Capsule(Number(j, "radius", 0.5f), Number(j, "height", 2.f),
                                   Whole(j, "segments", 24), Whole(j, "rings", 8));
    if (kind == "cylinder")
        return primitives::Cylinder(Number(j, "radius", 0.5f), Number(j, "height", 2.f),
                                    Whole(j, "segments", 32));
    if (kind == "plane")
        return primitives::Plane(Number(j, "width", 10.f), Number(j, "depth", 10.f),
                                 Whole(j, "subdivisions", 10));
    if (kind == "quad") return primitives::Quad(Number(j, "width", 1.f), Number(j, "height", 1.f));
    throw MeshFormatError{fmt::format("unknown primitive \"{}\"", kind)};
}

// Attributes missing from the file are set as empty lists. The triangles must be stored before the
// last step, which derives normals from them.
void ReadVertexData(const Json& j, Mesh& mesh) {
    mesh.SetVertices(Vec3s(j, "vertices"));
    mesh.SetNormals(Vec3s(j, "normals"));
    std::vector<float> uv = Floats(j, "uv", 2);
    std::vector<Vec2> uvs(uv.size() / 2);
    for (size_t i = 0; i < uvs.size(); ++i) uvs[i] = {uv[i * 2], uv[i * 2 + 1]};
    mesh.SetUV(std::move(uvs));
    std::vector<float> c = Floats(j, "colors", 4);
    std::vector<ColorRGBA> colors(c.size() / 4);
    for (size_t i = 0; i < colors.size(); ++i)
        colors[i] = {c[i * 4], c[i * 4 + 1], c[i * 4 + 2], c[i * 4 + 3]};
    mesh.SetColors(std::move(colors));
    // "submeshes" wins: when it is present, a "triangles" key beside it is not read.
    if (auto s = j.find("submeshes"); s != j.end()) {
        if (!s->is_array()) throw MeshFormatError{"\"submeshes\" must be a list of triangle lists"};
        // The count is set first so that each index passed to SetTriangles below names a submesh
        // that exists.
        mesh.SetSubMeshCount(static_cast<int>(s->size()));
        for (size_t i = 0; i < s->size(); ++i)
            mesh.SetTriangles(Indices((*s)[i]), static_cast<int>(i));
    } else if (auto t = j.find("triangles"); t != j.end()) {
        mesh.SetTriangles(Indices(*t));
    }
    // Normals given in the file are kept; they are computed only when there are none and there are
    // vertices to compute them for.
    if (mesh.normals().empty() && !mesh.vertices().empty()) mesh.RecalculateNormals();
}

// Each entry is eight numbers, four bone indices and then their four weights:
// 0,1,0,0,0.75,0.25,0,0 means bone 0 at 0.75 and bone 1 at 0.25. Weights are stored as given,
// without scaling their sum to one.
void ReadSkinning(const Json& j, Mesh& mesh) {
    std::vector<float> w = Floats(j, "boneWeights", 8);
    std::vector<BoneWeight> weights(w.size() / 8);
    for (size_t i = 0; i < weights.size(); ++i) {
        for (int k = 0; k < 4; ++k) {
            float index = w[i * 8 + static_cast<size_t>(k)];
            // Indices arrive as floats because they share a list with the weights. The range and
            // the fraction are tested before the cast, so 1.5 and -1 are refused, not truncated.
            if (index < 0 || index > 1024 || index != std::floor(index))
                throw MeshFormatError{fmt::format("bone weight {} names bone {}", i, index)};
            weights[i].boneIndex[static_cast<size_t>(k)] = static_cast<int>(index);
            weights[i].weight[static_cast<size_t>(k)] = w[i * 8 + 4 + static_cast<size_t>(k)];
        }
    }
    mesh.SetBoneWeights(std::move(weights));
    // Sixteen numbers a matrix, copied in file order into `m` with no transposing.
    std::vector<float> b = Floats(j, "bindposes", 16);
    std::vector<math::Mat4> poses(b.size() / 16);
    for (size_t i = 0; i < poses.size(); ++i)
        std::copy_n(b.begin() + static_cast<long>(i * 16), 16, poses[i].m);
    mesh.SetBindposes(std::move(poses));
}

// Works on primitives as well as on meshes given by vertices. "vertices" and "normals" of a shape
// may each be left out, which passes an empty list on.
void ReadBlendShapes(const Json& j, Mesh& mesh) {
    auto it = j.find("blendShapes");
    if (it == j.end()) return;
    if (!it->is_array()) throw MeshFormatError{"\"blendShapes\" must be a list"};
    for (const Json& shape : *it) {
        // The order of the tests matters: shape["name"] on a const object needs the key to exist,
        // so contains() comes first.
        if (!shape.is_object() || !shape.contains("name") || !shape["name"].is_string())
            throw MeshFormatError{"every blend shape needs a \"name\""};
        mesh.AddBlendShape(shape["name"].get<std::string>(), Vec3s(shape, "vertices"),
                           Vec3s(shape, "normals"));
    }
}

}  // namespace

// Builds the mesh, then names it, adds blend shapes and validates it. A failure at any step
// becomes one warning and a null result, so a half-filled mesh is not returned. With "primitive"
// present, vertex and skinning keys are not read.
std::shared_ptr<Mesh> Mesh::FromJson(const Json& j, const std::string& assetPath) {
    try {
        if (!j.is_object()) throw MeshFormatError{"a mesh file holds one JSON object"};
        std::shared_ptr<Mesh> mesh;
        if (auto p = j.find("primitive"); p != j.end()) {
            if (!p->is_string()) throw MeshFormatError{"\"primitive\" must be a name"};
            mesh = MakePrimitive(j, p->get<std::string>());
        } else {
            mesh = std::make_shared<Mesh>();
            ReadVertexData(j, *mesh);
            ReadSkinning(j, *mesh);
        }
        // A name that is not a string is passed over without an error, and the mesh keeps the name
        // it was made with.
        if (auto n = j.find("name"); n != j.end() && n->is_string())
            mesh->SetName(n->get<std::string>());
        ReadBlendShapes(j, *mesh);
        // Comes last because it judges the finished mesh, blend shapes included. An empty string
        // means no problem was found.
        if (std::string problem = mesh->Validate(); !problem.empty())
            throw MeshFormatError{problem};
        return mesh;
    } catch (const MeshFormatError& e) {
        Log::Warning("mesh \"{}\" cannot be used: {}", assetPath, e.what);
    } catch (const std::exception& e) {
        // Every value is type-checked before use; this catches what a check missed.
        Log::Warning("mesh \"{}\" cannot be used: {}", assetPath, e.what());
    }
    return nullptr;
}

std::shared_ptr<Mesh> Mesh::LoadFromFile(const std::filesystem::path& file,
                                         const std::string& assetPath) {
    std::string ext = file.extension().string();
    // The glTF loader opens the file itself, so this branch comes before the text is read. Other
    // extensions are taken to be JSON.
    if (ext == ".gltf" || ext == ".glb") return LoadGltfMesh(file, assetPath);
    std::optional<std::string> text = ReadTextFile(file);
    if (!text) {
        Log::Warning("mesh \"{}\" cannot be read", assetPath);
        return nullptr;
    }
    Json j;
    std::string error;
    if (!ParseJson(*text, j, error)) {
        // `error` finishes the sentence after "is", so ParseJson's messages have to read well
        // there.
        Log::Warning("mesh \"{}\" is {}", assetPath, error);
        return nullptr;
    }
    return FromJson(j, assetPath);
}

}  // namespace engine
