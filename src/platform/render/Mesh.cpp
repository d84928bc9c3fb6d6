/*
 * Stores triangle geometry and keeps two things in step with it: the bounds, refitted whenever the
 * positions are replaced, and a version number that the geometry setters move on. The setters
 * accept arrays of any size, so attributes can be replaced one after another; Validate is the
 * separate check that they agree. The swap calls exchange buffers instead of copying them, for
 * meshes that are rebuilt often.
 */
#include "platform/render/Mesh.h"

#include <fmt/format.h>
#include <atomic>

#include "platform/render/MeshPrimitives.h"

namespace engine {

namespace {
std::atomic<uint64_t> g_nextMeshId{1};
// Getters return references to these for an index out of range, so they have to outlive every
// call.
const std::vector<uint32_t> kNoIndices;
const std::string kNoName;
}  // namespace

Mesh::Mesh() : Mesh(std::string("Mesh")) {}

// A new mesh already has one empty submesh, so submesh 0 exists before any indices are set.
Mesh::Mesh(std::string name) : name_(std::move(name)), submeshes_(1), id_(g_nextMeshId++) {}

// The copy has a new id and its version starts again at 1, so the pair never matches the source's.
// The asset path stays behind with the base. A field added to the class must be added here as
// well.
Mesh::Mesh(const Mesh& other)
    : Asset(),
      name_(other.name_),
      vertices_(other.vertices_),
      normals_(other.normals_),
      uv_(other.uv_),
      colors_(other.colors_),
      submeshes_(other.submeshes_),
      blendShapes_(other.blendShapes_),
      boneWeights_(other.boneWeights_),
      bindposes_(other.bindposes_),
      bounds_(other.bounds_),
      id_(g_nextMeshId++),
      standIn_(other.standIn_) {}

void Mesh::SetVertices(std::vector<Vec3> vertices) {
    vertices_ = std::move(vertices);
    // The bounds are computed from vertices_, so this has to follow the move.
    RecalculateBounds();
    Touch();
}

void Mesh::SetNormals(std::vector<Vec3> normals) {
    normals_ = std::move(normals);
    Touch();
}

void Mesh::SetUV(std::vector<Vec2> uv) {
    uv_ = std::move(uv);
    Touch();
}

void Mesh::SetColors(std::vector<ColorRGBA> colors) {
    colors_ = std::move(colors);
    Touch();
}

void MeshBuffers::Clear() {
    vertices.clear();
    normals.clear();
    uv.clear();
    colors.clear();
    indices.clear();
}

void Mesh::SwapVertices(std::vector<Vec3>& vertices) {
    vertices_.swap(vertices);
    RecalculateBounds();
    Touch();
}

void Mesh::SwapNormals(std::vector<Vec3>& normals) {
    normals_.swap(normals);
    Touch();
}

// Submeshes after the first keep their old indices, which must still fit the new vertices.
void Mesh::SwapGeometry(MeshBuffers& buffers) {
    vertices_.swap(buffers.vertices);
    normals_.swap(buffers.normals);
    uv_.swap(buffers.uv);
    colors_.swap(buffers.colors);
    // SetSubMeshCount(0) can leave no submesh at all, and the next line needs one.
    if (submeshes_.empty()) submeshes_.resize(1);
    submeshes_[0].swap(buffers.indices);
    RecalculateBounds();
    Touch();
}

// Shrinking drops index lists from the end, growing adds empty ones, and a negative count is taken
// as 0.
void Mesh::SetSubMeshCount(int count) {
    submeshes_.resize(static_cast<size_t>(std::max(count, 0)));
    Touch();
}

const std::vector<uint32_t>& Mesh::GetTriangles(int submesh) const {
    if (submesh < 0 || submesh >= subMeshCount()) return kNoIndices;
    return submeshes_[static_cast<size_t>(submesh)];
}

// A negative submesh is ignored, while one past the end grows the list: setting submesh 2 on a new
// mesh leaves submeshes 0 and 1 empty.
void Mesh::SetTriangles(std::vector<uint32_t> indices, int submesh) {
    if (submesh < 0) return;
    if (submesh >= subMeshCount()) submeshes_.resize(static_cast<size_t>(submesh) + 1);
    submeshes_[static_cast<size_t>(submesh)] = std::move(indices);
    Touch();
}

// Divides per submesh, so leftovers do not add up across lists: 4 and 5 indices count as 1 + 1 = 2
// triangles, not 3.
size_t Mesh::triangleCount() const {
    size_t n = 0;
    for (const auto& s : submeshes_) n += s.size() / 3;
    return n;
}

const std::string& Mesh::GetBlendShapeName(int index) const {
    if (index < 0 || index >= blendShapeCount()) return kNoName;
    return blendShapes_[static_cast<size_t>(index)].name;
}

// When two shapes share a name, the first one added is found.
int Mesh::GetBlendShapeIndex(std::string_view name) const {
    for (size_t i = 0; i < blendShapes_.size(); ++i)
        if (blendShapes_[i].name == name) return static_cast<int>(i);
    return -1;
}

void Mesh::AddBlendShape(std::string name, std::vector<Vec3> deltaVertices,
                         std::vector<Vec3> deltaNormals) {
    blendShapes_.push_back({std::move(name), std::move(deltaVertices), std::move(deltaNormals)});
    Touch();
}

void Mesh::SetBoneWeights(std::vector<BoneWeight> weights) {
    boneWeights_ = std::move(weights);
    Touch();
}

void Mesh::SetBindposes(std::vector<math::Mat4> bindposes) {
    bindposes_ = std::move(bindposes);
    Touch();
}

// Does not move the version on; the setters that call it do so themselves.
void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = {};
        return;
    }
    // Starting from a real vertex instead of zero keeps the origin out of the box: x values from 5
    // to 7 give 5 to 7, not 0 to 7.
    Vec3 lo = vertices_[0], hi = vertices_[0];
    for (const Vec3& v : vertices_) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    bounds_ = Bounds::FromMinMax(lo, hi);
}

void Mesh::RecalculateNormals() {
    std::vector<Vec3> sum(vertices_.size());
    for (const auto& indices : submeshes_) {
        for (size_t t = 0; t + 2 < indices.size(); t += 3) {
            uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
            // A triangle that names a vertex beyond the array is skipped, since reading it would
            // run out of bounds.
            if (a >= vertices_.size() || b >= vertices_.size() || c >= vertices_.size()) continue;
            // Clockwise front faces in a left-handed frame: (b - a) x (c - a) points out.
            Vec3 n = Vec3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
            // The cross product is twice as long as the triangle's area, so adding it unnormalised
            // does the weighting: an area of 2 adds a vector of length 4, an area of 1 one of
            // length 2.
            sum[a] += n;
            sum[b] += n;
            sum[c] += n;
        }
    }
    for (Vec3& n : sum) n = n.Normalized();
    normals_ = std::move(sum);
    Touch();
}

// Reports only the first problem found. Normals, uv, colours and bone weights may be absent, but
// when present need one entry per vertex.
std::string Mesh::Validate() const {
    size_t n = vertices_.size();
    if (!normals_.empty() && normals_.size() != n)
        return fmt::format("{} normals for {} vertices", normals_.size(), n);
    if (!uv_.empty() && uv_.size() != n) return fmt::format("{} uv for {} vertices", uv_.size(), n);
    if (!colors_.empty() && colors_.size() != n)
        return fmt::format("{} colours for {} vertices", colors_.size(), n);
    if (!boneWeights_.empty() && boneWeights_.size() != n)
        return fmt::format("{} bone weights for {} vertices", boneWeights_.size(), n);
    for (size_t s = 0; s < submeshes_.size(); ++s) {
        if (submeshes_[s].size() % 3 != 0)
            return fmt::format("submesh {} has {} indices, not a multiple of 3", s,
                               submeshes_[s].size());
        for (uint32_t i : submeshes_[s])
            if (i >= n) return fmt::format("submesh {} uses vertex {} of {}", s, i, n);
    }
    for (const BlendShape& shape : blendShapes_) {
        if (shape.deltaVertices.size() != n)
            return fmt::format("blend shape \"{}\" has {} offsets for {} vertices", shape.name,
                               shape.deltaVertices.size(), n);
        if (!shape.deltaNormals.empty() && shape.deltaNormals.size() != n)
            return fmt::format("blend shape \"{}\" has {} normal offsets for {} vertices",
                               shape.name, shape.deltaNormals.size(), n);
    }
    // All four bone slots are checked, even those with weight 0. Without bind poses there is no
    // upper limit to test against, so only negative bones are refused.
    for (const BoneWeight& w : boneWeights_)
        for (int b : w.boneIndex)
            if (b < 0 || (!bindposes_.empty() && static_cast<size_t>(b) >= bindposes_.size()))
                return fmt::format("a vertex names bone {} of {}", b, bindposes_.size());
    return {};
}

// Copies of the box keep the flag, so isStandIn holds for them too.
std::shared_ptr<Mesh> Mesh::StandIn(const std::string& missingPath) {
    std::shared_ptr<Mesh> box = primitives::Box();
    box->SetName(fmt::format("missing: {}", missingPath));
    box->SetAssetPath(missingPath);
    box->standIn_ = true;
    return box;
}

}  // namespace engine
