#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "math/ColorRGBA.h"
#include "math/Mat4.h"
#include "math/Vec2.h"
#include "math/Vec3.h"
#include "platform/render/Bounds.h"
#include "platform/resources/Asset.h"
#include "platform/serialize/JsonFwd.h"

namespace engine {

using math::ColorRGBA;
using math::Vec2;
using math::Vec3;

/// Up to four bones that move one vertex, with weights summing to 1.
struct BoneWeight {
    std::array<int, 4> boneIndex{0, 0, 0, 0};
    std::array<float, 4> weight{0, 0, 0, 0};
};

/// A named set of vertex offsets; a weight of 100 moves every vertex by its full offset.
struct BlendShape {
    std::string name;
    std::vector<Vec3> deltaVertices;
    std::vector<Vec3> deltaNormals;  // empty or one per vertex
};

/// Geometry rebuilt every frame (strips, sprites, skinned copies) is written here and swapped
/// into its mesh, so that the two sets of buffers keep their memory from frame to frame.
struct MeshBuffers {
    std::vector<Vec3> vertices, normals;
    std::vector<Vec2> uv;
    std::vector<ColorRGBA> colors;
    std::vector<uint32_t> indices;
    /// Empties every buffer, keeping its memory.
    void Clear();
};

/// Triangle geometry: vertex attributes shared by one or more index lists (submeshes, one per
/// material slot), optional blend shapes and skinning data. Triangles are listed clockwise as
/// seen from their front, which is the winding of a left-handed frame.
class Mesh : public Asset {
public:
    Mesh();
    explicit Mesh(std::string name);
    /// A copy with its own identity (mesh cutting and per-renderer copies start from one).
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<Vec3>& normals() const { return normals_; }
    const std::vector<Vec2>& uv() const { return uv_; }
    const std::vector<ColorRGBA>& colors() const { return colors_; }
    size_t vertexCount() const { return vertices_.size(); }
    /// Also refits the bounds.
    void SetVertices(std::vector<Vec3> vertices);
    void SetNormals(std::vector<Vec3> normals);
    void SetUV(std::vector<Vec2> uv);
    void SetColors(std::vector<ColorRGBA> colors);

    /// Swaps in new positions (and refits the bounds), handing the old ones back in `vertices`.
    void SwapVertices(std::vector<Vec3>& vertices);
    void SwapNormals(std::vector<Vec3>& normals);
    /// Swaps in every vertex attribute and the first submesh's indices; `buffers` gets the old.
    void SwapGeometry(MeshBuffers& buffers);

    int subMeshCount() const { return static_cast<int>(submeshes_.size()); }
    void SetSubMeshCount(int count);
    /// Indices of one submesh, three per triangle; empty for a submesh that does not exist.
    const std::vector<uint32_t>& GetTriangles(int submesh = 0) const;
    void SetTriangles(std::vector<uint32_t> indices, int submesh = 0);
    size_t triangleCount() const;

    int blendShapeCount() const { return static_cast<int>(blendShapes_.size()); }
    /// The name of shape `index`, or empty when there is no such shape.
    const std::string& GetBlendShapeName(int index) const;
    /// The index of the shape called `name`, or -1.
    int GetBlendShapeIndex(std::string_view name) const;
    const BlendShape& blendShape(int index) const {
        return blendShapes_[static_cast<size_t>(index)];
    }
    void AddBlendShape(std::string name, std::vector<Vec3> deltaVertices,
                       std::vector<Vec3> deltaNormals = {});

    const std::vector<BoneWeight>& boneWeights() const { return boneWeights_; }
    void SetBoneWeights(std::vector<BoneWeight> weights);
    /// Inverse bind matrices: bone space from mesh space at rest, one per bone.
    const std::vector<math::Mat4>& bindposes() const { return bindposes_; }
    void SetBindposes(std::vector<math::Mat4> bindposes);

    /// Extent of the vertices in the mesh's own space.
    const Bounds& bounds() const { return bounds_; }
    void RecalculateBounds();
    /// Smooth normals: each vertex gets the area-weighted mean of its triangles' normals.
    void RecalculateNormals();

    /// Unique per mesh for the whole run; never reused (GPU caches key on it).
    uint64_t id() const { return id_; }
    /// Moves on with every change, so uploaded copies know when to refresh.
    uint64_t version() const { return version_; }
    /// True for the magenta box put where a mesh was missing.
    bool isStandIn() const { return standIn_; }

    /// Empty when the data is consistent, else what is wrong (sizes, indices out of range).
    std::string Validate() const;

    /// Our JSON mesh files (explicit data or a "primitive" made by code) and, when the build has
    /// it, glTF 2.0 (.gltf / .glb). Null with a warning naming the file when it cannot be read.
    static std::shared_ptr<Mesh> LoadFromFile(const std::filesystem::path& file,
                                              const std::string& assetPath);
    static std::shared_ptr<Mesh> FromJson(const Json& json, const std::string& assetPath);
    /// The visible stand-in for a mesh that could not be loaded: a unit box, flagged as such.
    static std::shared_ptr<Mesh> StandIn(const std::string& missingPath);

private:
    void Touch() { ++version_; }

    std::string name_;
    std::vector<Vec3> vertices_;
    std::vector<Vec3> normals_;
    std::vector<Vec2> uv_;
    std::vector<ColorRGBA> colors_;
    std::vector<std::vector<uint32_t>> submeshes_;
    std::vector<BlendShape> blendShapes_;
    std::vector<BoneWeight> boneWeights_;
    std::vector<math::Mat4> bindposes_;
    Bounds bounds_;
    uint64_t id_;
    uint64_t version_ = 1;
    bool standIn_ = false;
};

}  // namespace engine
