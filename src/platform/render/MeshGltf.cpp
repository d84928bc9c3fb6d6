/*
 * Turns the first mesh of a glTF or GLB file into an engine Mesh using tinygltf, or just warns and
 * returns null when GAME_HAVE_TINYGLTF is not defined. The library opens files through the
 * callbacks here, which compare paths with the assets folder. LoadGltfMesh then takes the
 * primitives in order: each one appends its vertices to lists shared by the whole mesh and becomes
 * one submesh, its indices shifted past the vertices already there. Accessor data goes through
 * bounds-checked readers that throw GltfError, which ends as a warning in LoadGltfMesh. The shared
 * lists are moved into the mesh only after the last primitive.
 */
#include "platform/render/MeshGltf.h"

#include "platform/core/Log.h"
#include "platform/render/Mesh.h"

#ifdef GAME_HAVE_TINYGLTF
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wnull-dereference"
#pragma GCC diagnostic ignored "-Wcast-align"
#include <tiny_gltf.h>
#pragma GCC diagnostic pop

#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/resources/Resources.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

// Buffers a glTF file names are read only from inside the assets folder.
bool InsideAssets(const std::string& path) {
    std::error_code ec;
    fs::path root = fs::weakly_canonical(Resources::Root(), ec);
    fs::path file = fs::weakly_canonical(path, ec);
    if (ec) return false;
    // Compares whole path components, so with a root of /game/assets the path /game/assets2/a.bin
    // does not match, as it would in a plain string prefix test. A file path shorter than the root
    // stops before root.end().
    auto [r, f] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
    return r == root.end();
}

// To the library, a file outside the assets folder looks the same as one that does not exist.
bool Exists(const std::string& path, void*) {
    return InsideAssets(path) && fs::is_regular_file(path);
}
// Paths are taken literally, with no expansion of a home directory or of environment variables.
std::string Expand(const std::string& path, void*) {
    return path;
}
// `err` may be null, and messages are appended to it because it can already hold earlier ones.
bool Read(std::vector<unsigned char>* out, std::string* err, const std::string& path, void*) {
    if (!InsideAssets(path)) {
        if (err) *err += "refused a file outside the assets folder: " + path + "\n";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (err) *err += "cannot read " + path + "\n";
        return false;
    }
    // Stream buffer iterators copy raw bytes; formatted stream iterators would skip whitespace
    // bytes and corrupt the data.
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}
// The callback set has a slot for writing, but loading needs none, so it reports failure.
bool NoWrite(std::string*, const std::string&, const std::vector<unsigned char>&, void*) {
    return false;
}
// Pictures are materials' business; the mesh loader skips decoding them.
bool SkipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int,
               const unsigned char*, int, void*) {
    // Success is reported with the image left unfilled, as a false here would make the whole load
    // fail.
    return true;
}

// Thrown by the readers below without the asset's name, which LoadGltfMesh adds to the warning.
struct GltfError {
    std::string what;
};

/// The bytes of an accessor's elements: `count` of `elementSize` bytes each, `stride` apart, from
/// the accessor's offset in its view. Every sum is checked before it is made, so offsets, strides
/// and counts near the top of their range cannot wrap round past the bounds.
const unsigned char* AccessorBytes(const tinygltf::Model& model, const tinygltf::Accessor& a,
                                   size_t stride, size_t elementSize) {
    if (a.bufferView < 0 || static_cast<size_t>(a.bufferView) >= model.bufferViews.size())
        throw GltfError{"accessor without data"};
    const tinygltf::BufferView& view = model.bufferViews[static_cast<size_t>(a.bufferView)];
    if (view.buffer < 0 || static_cast<size_t>(view.buffer) >= model.buffers.size())
        throw GltfError{"bad buffer"};
    const std::vector<unsigned char>& data = model.buffers[static_cast<size_t>(view.buffer)].data;
    // Written as a subtraction to avoid overflow; the first test ensures that size minus offset
    // cannot go below zero.
    if (view.byteOffset > data.size() || view.byteLength > data.size() - view.byteOffset)
        throw GltfError{"buffer view runs past its buffer"};
    // Must come before the next test, where count - 1 would wrap round for zero. Callers loop
    // `count` times, so the pointer is not read through.
    if (a.count == 0) return data.data();
    // The last element needs only its own bytes, not a full stride. With 44 bytes, elements of 12
    // and a stride of 16, (44 - 12) / 16 = 2, so three elements fit (2 * 16 + 12 = 44) and a
    // fourth is refused. `stride` must not be zero, which StrideOf sees to.
    if (a.byteOffset > view.byteLength || elementSize > view.byteLength - a.byteOffset ||
        a.count - 1 > (view.byteLength - a.byteOffset - elementSize) / stride)
        throw GltfError{"accessor runs past its buffer"};
    return data.data() + view.byteOffset + a.byteOffset;
}

// Runs before AccessorBytes, so it has to check the view index itself.
size_t StrideOf(const tinygltf::Model& model, const tinygltf::Accessor& a, size_t elementSize) {
    if (a.bufferView < 0 || static_cast<size_t>(a.bufferView) >= model.bufferViews.size())
        throw GltfError{"accessor without data"};
    size_t stride = model.bufferViews[static_cast<size_t>(a.bufferView)].byteStride;
    // A byteStride of zero means the elements are tightly packed.
    return stride ? stride : elementSize;
}

/// The values of an accessor as floats, `components` per element, bounds checked.
std::vector<float> ReadAccessor(const tinygltf::Model& model, int index, int components) {
    if (index < 0 || static_cast<size_t>(index) >= model.accessors.size())
        throw GltfError{"bad accessor"};
    const tinygltf::Accessor& a = model.accessors[static_cast<size_t>(index)];
    if (a.sparse.isSparse) throw GltfError{"sparse accessors are not supported"};
    int have = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
    int size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
    // The library returns -1 for types it does not know. Both values are tested while still
    // signed, before the product is cast to size_t.
    if (have != components || size <= 0) throw GltfError{"accessor of an unexpected type"};
    size_t elementSize = static_cast<size_t>(have * size);
    size_t stride = StrideOf(model, a, elementSize);
    const unsigned char* bytes = AccessorBytes(model, a, stride, elementSize);
    // Allocated after the bounds check, so `count` is already limited by the bytes really present.
    std::vector<float> out(a.count * static_cast<size_t>(components));
    for (size_t i = 0; i < a.count; ++i) {
        const unsigned char* p = bytes + i * stride;
        for (int c = 0; c < components; ++c) {
            float v = 0;
            const unsigned char* q = p + c * size;
            switch (a.componentType) {
                case TINYGLTF_COMPONENT_TYPE_FLOAT:
                    // Copied with memcpy because nothing guarantees that the bytes are aligned for
                    // a float; the integer cases do the same.
                    std::memcpy(&v, q, 4);
                    break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                    // Normalized integers map to 0..1, so 255 gives 1 and 51 gives 0.2; otherwise
                    // 51 stays 51.
                    v = a.normalized ? *q / 255.f : *q;
                    break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                    uint16_t s;
                    std::memcpy(&s, q, 2);
                    v = a.normalized ? s / 65535.f : s;
                    break;
                }
                // Large values are rounded here: float is exact only up to 2^24, so 16777217
                // becomes 16777216. ReadIndices therefore reads this type by itself.
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                    uint32_t s;
                    std::memcpy(&s, q, 4);
                    v = static_cast<float>(s);
                    break;
                }
                // Signed bytes and shorts end up here too.
                default:
                    throw GltfError{"unsupported component type"};
            }
            out[i * static_cast<size_t>(components) + static_cast<size_t>(c)] = v;
        }
    }
    return out;
}

// at() throws std::out_of_range for a bad index, which LoadGltfMesh catches separately.
std::vector<uint32_t> ReadIndices(const tinygltf::Model& model, int index) {
    const tinygltf::Accessor& a = model.accessors.at(static_cast<size_t>(index));
    if (a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT) {
        // Read exactly: 32-bit indices do not survive a trip through float.
        if (tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type)) != 1)
            throw GltfError{"indices of an unexpected type"};
        size_t stride = StrideOf(model, a, 4);
        const unsigned char* bytes = AccessorBytes(model, a, stride, 4);
        std::vector<uint32_t> out(a.count);
        for (size_t i = 0; i < a.count; ++i) std::memcpy(&out[i], bytes + i * stride, 4);
        return out;
    }
    // Byte and short indices are at most 65535, which a float holds exactly.
    std::vector<float> f = ReadAccessor(model, index, 1);
    return {f.begin(), f.end()};
}

// glTF is right-handed with -x to the right; mirroring x puts it in our frame.
Vec3 Mirror(const float* p) {
    return {-p[0], p[1], p[2]};
}

// On entry `pos`, `nrm` and `uv` have equal lengths, and they must again on return, since one
// index addresses all three. Attributes a primitive lacks are filled with zeros for that reason.
// `submesh` must be below the count already set on the mesh.
void AppendPrimitive(const tinygltf::Model& model, const tinygltf::Primitive& prim, Mesh& mesh,
                     std::vector<Vec3>& pos, std::vector<Vec3>& nrm, std::vector<Vec2>& uv,
                     std::vector<std::vector<Vec3>>& shapeDeltas, int submesh) {
    // -1 is the library's value for a mode that was not set, and glTF's default is triangles.
    if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1)
        throw GltfError{"only triangle lists are supported"};
    auto attr = [&](const char* name) {
        auto it = prim.attributes.find(name);
        return it == prim.attributes.end() ? -1 : it->second;
    };
    int posIndex = attr("POSITION");
    if (posIndex < 0) throw GltfError{"a primitive has no positions"};
    std::vector<float> p = ReadAccessor(model, posIndex, 3);
    // `base` is taken before anything is appended: it is where this primitive's vertices start in
    // the shared lists.
    size_t base = pos.size(), count = p.size() / 3;
    for (size_t i = 0; i < count; ++i) pos.push_back(Mirror(&p[i * 3]));
    if (int n = attr("NORMAL"); n >= 0) {
        std::vector<float> f = ReadAccessor(model, n, 3);
        if (f.size() != p.size()) throw GltfError{"normals and positions differ in count"};
        for (size_t i = 0; i < count; ++i) nrm.push_back(Mirror(&f[i * 3]));
    } else {
        // Zero stands for "no normal"; LoadGltfMesh looks for lengths above zero to decide whether
        // the file gave any.
        nrm.resize(pos.size());
    }
    if (int t = attr("TEXCOORD_0"); t >= 0) {
        std::vector<float> f = ReadAccessor(model, t, 2);
        if (f.size() / 2 != count)
            throw GltfError{"texture coordinates and positions differ in count"};
        // glTF counts v downwards from the top of the picture, so it is flipped: 0.25 becomes
        // 0.75.
        for (size_t i = 0; i < count; ++i) uv.push_back({f[i * 2], 1.f - f[i * 2 + 1]});
    } else {
        uv.resize(pos.size());
    }
    // Primitives may differ in their number of targets, so the list grows to the largest seen and
    // does not shrink.
    if (shapeDeltas.size() < prim.targets.size()) shapeDeltas.resize(prim.targets.size());
    for (size_t s = 0; s < shapeDeltas.size(); ++s) {
        std::vector<Vec3>& d = shapeDeltas[s];
        // A shape that first appears in a later primitive gets zero deltas for the earlier
        // vertices. After 100 vertices without targets, a primitive of 50 starts its deltas at
        // 100, in line with `pos`.
        d.resize(base, Vec3{});
        if (s < prim.targets.size()) {
            auto it = prim.targets[s].find("POSITION");
            if (it != prim.targets[s].end()) {
                std::vector<float> f = ReadAccessor(model, it->second, 3);
                if (f.size() != p.size())
                    throw GltfError{"a morph target and its positions differ in count"};
                // Deltas are offsets, but they lie in the same frame as the positions and need the
                // same mirroring.
                for (size_t i = 0; i < count; ++i) d.push_back(Mirror(&f[i * 3]));
            }
        }
        // Fills in zeros when this primitive lacks the target or its positions, so every shape
        // ends as long as `pos`.
        d.resize(pos.size(), Vec3{});
    }
    std::vector<uint32_t> indices;
    if (prim.indices >= 0) {
        indices = ReadIndices(model, prim.indices);
    } else {
        // Without indices the vertices are used in order, three to a triangle.
        for (size_t i = 0; i < count; ++i) indices.push_back(static_cast<uint32_t>(i));
    }
    // File indices count from the primitive's own first vertex: with 100 vertices before it, index
    // 2 becomes 102.
    for (uint32_t& i : indices) i += static_cast<uint32_t>(base);
    // The mirror turns the winding round; swapping two corners restores front faces.
    for (size_t t = 0; t + 2 < indices.size(); t += 3) std::swap(indices[t + 1], indices[t + 2]);
    mesh.SetTriangles(std::move(indices), submesh);
}

}  // namespace

std::shared_ptr<Mesh> LoadGltfMesh(const std::filesystem::path& file,
                                   const std::string& assetPath) {
    tinygltf::Model model;
    tinygltf::TinyGLTF loader;
    // The callbacks and the image loader must be in place before loading, because buffers and
    // pictures are handled during the load itself.
    loader.SetFsCallbacks({&Exists, &Expand, &Read, &NoWrite, nullptr});
    loader.SetImageLoader(&SkipImage, nullptr);
    std::string err, warn;
    bool ok = file.extension() == ".glb"
                  ? loader.LoadBinaryFromFile(&model, &err, &warn, file.string())
                  : loader.LoadASCIIFromFile(&model, &err, &warn, file.string());
    if (!ok) {
        Log::Warning("mesh \"{}\" cannot be read: {}", assetPath, err);
        return nullptr;
    }
    if (model.meshes.empty()) {
        Log::Warning("mesh \"{}\" holds no mesh", assetPath);
        return nullptr;
    }
    try {
        const tinygltf::Mesh& source = model.meshes[0];
        auto mesh =
            std::make_shared<Mesh>(source.name.empty() ? file.stem().string() : source.name);
        std::vector<Vec3> pos, nrm;
        std::vector<Vec2> uv;
        std::vector<std::vector<Vec3>> deltas;
        // Set before the loop, as AppendPrimitive stores triangles into submesh i.
        mesh->SetSubMeshCount(static_cast<int>(source.primitives.size()));
        for (size_t i = 0; i < source.primitives.size(); ++i)
            AppendPrimitive(model, source.primitives[i], *mesh, pos, nrm, uv, deltas,
                            static_cast<int>(i));
        bool hasNormals = false;
        // A single non-zero normal is enough to keep the gathered ones; they are recalculated only
        // when all are zero.
        for (const Vec3& n : nrm) hasNormals |= n.SqrLength() > 0;
        mesh->SetVertices(std::move(pos));
        mesh->SetUV(std::move(uv));
        if (hasNormals) {
            mesh->SetNormals(std::move(nrm));
        } else {
            // Needs the positions and the triangles, which are both in the mesh by now.
            mesh->RecalculateNormals();
        }
        std::vector<std::string> names;
        // glTF has no field of its own for morph target names; exporters commonly put them in the
        // mesh's extras under this key.
        if (source.extras.Has("targetNames")) {
            const tinygltf::Value& list = source.extras.Get("targetNames");
            for (size_t i = 0; i < list.ArrayLen(); ++i)
                names.push_back(list.Get(static_cast<int>(i)).Get<std::string>());
        }
        // Names are matched by position. With two names and three targets, the third becomes
        // "Shape2".
        for (size_t s = 0; s < deltas.size(); ++s)
            mesh->AddBlendShape(s < names.size() ? names[s] : "Shape" + std::to_string(s),
                                std::move(deltas[s]));
        if (std::string problem = mesh->Validate(); !problem.empty()) throw GltfError{problem};
        return mesh;
    } catch (const GltfError& e) {
        Log::Warning("mesh \"{}\" cannot be used: {}", assetPath, e.what);
    } catch (const std::out_of_range&) {
        // Raised by at() in ReadIndices when a primitive names an accessor that does not exist.
        Log::Warning("mesh \"{}\" cannot be used: it refers to data it does not hold", assetPath);
    } catch (const std::exception& e) {
        // Every value is checked before use; this catches what a check missed.
        Log::Warning("mesh \"{}\" cannot be used: {}", assetPath, e.what());
    }
    return nullptr;
}

}  // namespace engine

#else

namespace engine {

// Same signature as the real loader, so callers build unchanged and handle the null as they would
// for an unreadable file.
std::shared_ptr<Mesh> LoadGltfMesh(const std::filesystem::path&, const std::string& assetPath) {
    Log::Warning("mesh \"{}\" is glTF, which this build cannot read", assetPath);
    return nullptr;
}

}  // namespace engine

#endif
