#include "platform/render/RenderSystem.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Frustum.h"
#include "platform/render/Light.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/NullBackend.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Screen.h"

namespace engine {

namespace {

const Material& MagentaStandIn() {
    static const std::shared_ptr<Material> m = Material::StandIn("none");
    return *m;
}

const math::Mat4 kIdentity = math::Mat4::Identity();

template <class T>
void EraseValue(std::vector<T*>& list, T* value) {
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

// Opaque draws group by queue, shading, picture, mesh, submesh and material, so that equal
// state comes together (and batches into one instanced call).
uint64_t OpaqueKey(const Material& m, const Mesh& mesh, int submesh) {
    uint64_t texture = m.mainTexture() ? m.mainTexture()->id() : 0;
    return (static_cast<uint64_t>(std::clamp(m.renderQueue(), 0, 4095)) << 52) |
           (static_cast<uint64_t>(m.shader()) << 50) |
           (static_cast<uint64_t>(m.doubleSided()) << 49) | ((texture & 0x3FFF) << 35) |
           ((mesh.id() & 0xFFFFF) << 15) | ((static_cast<uint64_t>(submesh) & 0xF) << 11) |
           (m.id() & 0x7FF);
}

}  // namespace

RenderSystem::RenderSystem() : white_(Texture::White().get()) {}
RenderSystem::~RenderSystem() {
    for (Renderer* r : renderers_)
        if (r) r->systemIndex = -1;
}

void RenderSystem::RenderInto(RenderBackend& backend) {
    RenderBackend* previous = backend_;
    backend_ = &backend;
    Draw();
    backend_ = previous;
}

bool RenderSystem::NothingSeesTheFrame() const {
    // A headless run's frames go to the null backend, whose records only tests read (and tests
    // do not run headless); a picture is drawn through RenderInto, which always draws.
    return backend_ == &null_ && Application::isHeadless();
}

bool RenderSystem::SingleMaterial(const Record& rec) {
    return rec.kind == RendererKind::Mesh && rec.materialCount == 1 && rec.material != nullptr;
}

RenderSystem::Record RenderSystem::MakeRecord(Renderer* r) {
    Record rec{};
    rec.renderer = r;
    rec.transform = r->ownTransform();
    rec.kind = r->kind();
    const auto& materials = r->sharedMaterials();
    rec.material = materials.empty() ? nullptr : materials[0].get();
    rec.materialCount = static_cast<uint32_t>(materials.size());
    rec.singleMaterial = SingleMaterial(rec);
    return rec;
}

void RenderSystem::AddRenderer(Renderer* r) {
    if (r->systemIndex >= 0) return;
    r->systemIndex = static_cast<int>(renderers_.size());
    renderers_.push_back(r);
    records_.push_back(MakeRecord(r));
    if (r->kind() != RendererKind::Mesh) deforming_.push_back(r);
}

void RenderSystem::RemoveRenderer(Renderer* r) {
    int i = r->systemIndex;
    if (i < 0 || static_cast<size_t>(i) >= renderers_.size() ||
        renderers_[static_cast<size_t>(i)] != r)
        return;
    // The slot is emptied now and the list closed up before the next frame, in one pass however
    // many went (a level's end removes them all, one by one).
    renderers_[static_cast<size_t>(i)] = nullptr;
    records_[static_cast<size_t>(i)] = Record{};
    ++emptySlots_;
    r->systemIndex = -1;
    if (r->kind() != RendererKind::Mesh) EraseValue(deforming_, r);
}

void RenderSystem::CloseUpEmptySlots() {
    // Keeps the order of the rest: it is the draw order worked out last frame.
    size_t kept = 0;
    for (size_t k = 0; k < renderers_.size(); ++k) {
        if (!renderers_[k]) continue;
        renderers_[kept] = renderers_[k];
        records_[kept] = records_[k];
        renderers_[kept]->systemIndex = static_cast<int>(kept);
        ++kept;
    }
    renderers_.resize(kept);
    records_.resize(kept);
    emptySlots_ = 0;
}

void RenderSystem::MaterialsChanged(Renderer* r) {
    int i = r->systemIndex;
    if (i < 0 || static_cast<size_t>(i) >= records_.size() ||
        renderers_[static_cast<size_t>(i)] != r)
        return;
    Record& rec = records_[static_cast<size_t>(i)];
    const auto& materials = r->sharedMaterials();
    rec.material = materials.empty() ? nullptr : materials[0].get();
    rec.materialCount = static_cast<uint32_t>(materials.size());
    rec.singleMaterial = SingleMaterial(rec);
}

inline const Mesh* RenderSystem::MeshOf(Record& rec) {
    if (rec.kind != RendererKind::Mesh) return rec.renderer->DrawMesh();
    // What the filter held still stands unless some filter has changed or gone since: the
    // filter itself need not be read.
    if (rec.filterChanges == MeshFilter::changes()) [[likely]]
        return rec.filterMesh;
    return FindMesh(rec);
}

const Mesh* RenderSystem::FindMesh(Record& rec) {
    // The count first: a change while the renderer looks is seen next time.
    const uint64_t changes = MeshFilter::changes();
    // The renderer's own reference knows whether its filter is still alive, and finds another
    // when it is not.
    rec.filterMesh = static_cast<MeshRenderer*>(rec.renderer)->FilterMesh();
    rec.filterChanges = changes;
    return rec.filterMesh;
}

void RenderSystem::AddCamera(Camera* c) {
    if (std::find(cameras_.begin(), cameras_.end(), c) == cameras_.end()) cameras_.push_back(c);
}
void RenderSystem::RemoveCamera(Camera* c) {
    EraseValue(cameras_, c);
    viewSlots_.erase(std::remove_if(viewSlots_.begin(), viewSlots_.end(),
                                    [c](const ViewSlot& s) { return s.camera == c; }),
                     viewSlots_.end());
}
void RenderSystem::AddLight(Light* l) {
    if (std::find(lights_.begin(), lights_.end(), l) == lights_.end()) lights_.push_back(l);
}
void RenderSystem::RemoveLight(Light* l) {
    EraseValue(lights_, l);
}
void RenderSystem::AddOverlaySource(OverlaySource* s) {
    if (std::find(overlaySources_.begin(), overlaySources_.end(), s) == overlaySources_.end())
        overlaySources_.push_back(s);
}
void RenderSystem::RemoveOverlaySource(OverlaySource* s) {
    EraseValue(overlaySources_, s);
}

Camera* RenderSystem::MainCamera() const {
    for (Camera* c : cameras_)
        if (c->isMain && c->isActiveAndEnabled()) return c;
    return nullptr;
}

Lighting RenderSystem::CurrentLighting() const {
    Lighting lighting;
    const Light* sun = nullptr;
    for (const Light* l : lights_)
        if (!sun || l->intensity > sun->intensity) sun = l;
    if (!sun) return lighting;
    lighting.direction = sun->transform()->forward().Normalized();
    lighting.color = sun->color;
    lighting.intensity = sun->intensity;
    lighting.skyColor = sun->skyColor;
    lighting.groundColor = sun->groundColor;
    lighting.ambientIntensity = sun->ambientIntensity;
    return lighting;
}

void RenderSystem::Render() {
    if (NothingSeesTheFrame()) {
        stats_ = {};
        return;
    }
    Draw();
}

void RenderSystem::Draw() {
    stats_ = {};
    if (emptySlots_ > 0) CloseUpEmptySlots();
    FrameInfo frame{Screen::width(), Screen::height()};
    backend_->BeginFrame(frame);
    for (Renderer* r : deforming_) r->PrepareFrame();
    viewOrder_.assign(cameras_.begin(), cameras_.end());
    // Insertion sort: stable, and unlike std::stable_sort it needs no scratch memory.
    for (size_t i = 1; i < viewOrder_.size(); ++i)
        for (size_t j = i; j > 0 && viewOrder_[j]->depth < viewOrder_[j - 1]->depth; --j)
            std::swap(viewOrder_[j], viewOrder_[j - 1]);
    Lighting lighting = CurrentLighting();
    for (Camera* camera : viewOrder_) DrawView(*camera, lighting);
    overlay_.Clear();
    for (OverlaySource* s : overlaySources_) s->BuildOverlay(overlay_, frame.width, frame.height);
    stats_.overlayBatches = static_cast<int>(overlay_.batches.size());
    if (!overlay_.batches.empty()) backend_->DrawOverlay(overlay_);
    backend_->EndFrame();
}

void RenderSystem::DrawView(const Camera& camera, const Lighting& lighting) {
    ViewInfo view;
    view.camera = &camera;
    view.view = camera.worldToCameraMatrix();
    view.projection = camera.projectionMatrix();
    view.viewProjection = view.projection * view.view;
    view.position = camera.transform()->position();
    view.forward = camera.transform()->forward();
    view.clear = camera.clearFlags;
    view.background = camera.backgroundColor;
    view.backgroundTop = camera.backgroundTopColor;
    view.lighting = lighting;
    ++stats_.views;
    backend_->BeginView(view);
    Walk(view);
    // Equal keys keep the walk's order; std::sort, unlike std::stable_sort, needs no scratch
    // memory.
    std::sort(blended_.begin(), blended_.end(), [](const Entry& a, const Entry& b) {
        return a.key != b.key ? a.key < b.key : a.order < b.order;
    });
    for (const Entry& e : blended_)
        Emit(e.renderer, e.transform, e.mesh, e.material, e.submesh, e.worldSpace);
    stats_.draws += static_cast<int>(blended_.size());
    backend_->EndView();
    if (outOfOrder_) KeepDrawOrder();
}

uint64_t RenderSystem::ViewId(const ViewInfo& view) {
    // The same camera with the same matrix keeps its id, so still renderers skip culling.
    for (ViewSlot& slot : viewSlots_) {
        if (slot.camera != view.camera) continue;
        if (std::memcmp(slot.viewProjection.m, view.viewProjection.m,
                        sizeof slot.viewProjection.m) != 0) {
            slot.viewProjection = view.viewProjection;
            slot.id = nextViewId_++;
        }
        return slot.id;
    }
    viewSlots_.push_back({view.camera, view.viewProjection, nextViewId_++});
    return viewSlots_.back().id;
}

void RenderSystem::Walk(const ViewInfo& view) {
    const FrustumPlanes frustum(Frustum::FromMatrix(view.viewProjection));
    uint64_t viewId = ViewId(view);
    blended_.clear();
    bool outOfOrder = false;
    int draws = 0;
    // Materials may have changed since the last view: the first draw reads its material again.
    materialPart_.material = nullptr;
    keyMaterial_ = nullptr;
    uint64_t lastKey = 0;
    int culled = 0;
    stats_.renderers += static_cast<int>(records_.size());
    const Material& magenta = MagentaStandIn();
    const size_t n = records_.size();
    for (size_t i = 0; i < n; ++i) {
        Record& rec = records_[i];
        if (!rec.renderer) continue;  // removed during this frame
        // The next renderer's placement is worked out (where it moved) before this one's bounds
        // and draw, which wait on their own placement's sums: the processor overlaps the two.
        // The matrix is the one asked for later; nothing in the walk moves a transform.
        if (i + 1 < n && records_[i + 1].transform) records_[i + 1].transform->localToWorldMatrix();
        bool plainMesh = rec.kind == RendererKind::Mesh;
        if (!plainMesh) rec.renderer->PrepareView(view);
        const Mesh* mesh = MeshOf(rec);
        if (!mesh || mesh->vertexCount() == 0) continue;
        if (!Visible(rec, *mesh, plainMesh, frustum, viewId)) {
            ++culled;
            continue;
        }
        // Most renderers are a plain mesh with one opaque material: one draw of submesh 0.
        if (rec.singleMaterial) {
            const Material* m = mesh->isStandIn() ? &magenta : rec.material;
            if (!m->isTransparent()) [[likely]] {
                // The same state as the last draw has the last draw's key: still in order.
                if (m != keyMaterial_ || mesh != keyMesh_ || keySubmesh_ != 0) {
                    uint64_t key = KeyOf(*m, *mesh, 0);
                    outOfOrder |= key < lastKey;
                    lastKey = key;
                }
                Emit(rec.renderer, rec.transform, mesh, m, 0, false);
                ++draws;
                continue;
            }
        }
        bool worldSpace = !plainMesh && rec.renderer->DrawsInWorldSpace();
        size_t slots = std::max<size_t>(rec.materialCount, 1);
        int lastSubmesh = std::max(mesh->subMeshCount() - 1, 0);
        for (size_t slot = 0; slot < slots; ++slot) {
            const Material* m =
                slot == 0 ? rec.material : rec.renderer->sharedMaterials()[slot].get();
            if (!m) m = rec.renderer->FallbackMaterial();
            if (!m || mesh->isStandIn()) m = &magenta;
            int submesh = std::min(static_cast<int>(slot), lastSubmesh);
            if (!m->isTransparent()) {
                // Opaque draws go straight out in list order. The list is kept sorted by state
                // from one frame to the next, so equal draws come together without a sort.
                uint64_t key = KeyOf(*m, *mesh, submesh);
                outOfOrder |= key < lastKey;
                lastKey = key;
                Emit(rec.renderer, rec.transform, mesh, m, submesh, worldSpace);
                ++draws;
            } else {
                // Far to near: the depth's bits, inverted, order positive floats backwards.
                const Vec3 center{rec.box.center[0], rec.box.center[1], rec.box.center[2]};
                float depth = std::max(Vec3::Dot(center - view.position, view.forward), 0.f);
                uint64_t key =
                    (static_cast<uint64_t>(std::clamp(m->renderQueue(), 0, 4095)) << 52) |
                    (~static_cast<uint64_t>(std::bit_cast<uint32_t>(depth)) & 0xFFFFFFFFu);
                blended_.push_back({key, rec.renderer, rec.transform, mesh, m,
                                    static_cast<uint32_t>(blended_.size()),
                                    static_cast<int16_t>(submesh), worldSpace});
            }
        }
    }
    stats_.culled += culled;
    stats_.draws += draws;
    outOfOrder_ = outOfOrder;
}

inline bool RenderSystem::Visible(Record& rec, const Mesh& mesh, bool plainMesh,
                                  const FrustumPlanes& frustum, uint64_t viewId) {
    // Bounds and visibility are worked out again only when something moved.
    uint64_t tv = rec.transform->version();
    // The mesh is noted once its box is known.
    const bool sameMesh = rec.mesh == &mesh && rec.meshVersion == mesh.version();
    const bool moved = !sameMesh || rec.transformVersion != tv;
    if (moved) {
        // A plain mesh's box is its mesh's, moved: no need to ask the renderer.
        if (plainMesh)
            rec.box.Refit(mesh.bounds(), rec.transform->localToWorldMatrix(), sameMesh);
        else
            rec.box.Set(rec.renderer->BoundsOf(mesh));
        rec.mesh = &mesh;
        rec.meshVersion = mesh.version();
        rec.transformVersion = tv;
    }
    if (rec.viewId != viewId) {
        rec.box.Untest();
        rec.box.Cull(frustum);
        rec.viewId = viewId;
    } else if (moved) {
        rec.box.Cull(frustum);
    }
    return rec.box.visible;
}

uint64_t RenderSystem::KeyOf(const Material& m, const Mesh& mesh, int submesh) {
    // Draws come grouped by state, so the key of the last draw is most often this one's too.
    // Only within one view: a material may change between frames.
    if (&m != keyMaterial_ || &mesh != keyMesh_ || submesh != keySubmesh_) {
        keyMaterial_ = &m;
        keyMesh_ = &mesh;
        keySubmesh_ = submesh;
        key_ = OpaqueKey(m, mesh, submesh);
    }
    return key_;
}

[[gnu::always_inline]] inline void RenderSystem::Emit(const Renderer* renderer,
                                                      const Transform* transform, const Mesh* mesh,
                                                      const Material* m, int submesh,
                                                      bool worldSpace) {
    // Equal materials come together: what the draw takes from its material is read once a run.
    MaterialPart& part = materialPart_;
    if (m != part.material) {
        part.material = m;
        part.texture = m->mainTexture() ? m->mainTexture().get() : white_;
        part.baseColor = m->color();
        part.emissionColor = m->emissionColor();
        part.smoothness = m->smoothness();
        part.shader = m->shader();
        part.blend = m->blend();
        part.doubleSided = m->doubleSided();
    }
    const math::Mat4& model = worldSpace ? kIdentity : transform->localToWorldMatrix();
    // The null backend is the usual one where frames are counted: the draw is made in its list
    // in place, with no virtual call and no copy.
    if (backend_ == &null_) {
        null_.draws.emplace_back(mesh, m, part.texture, renderer, model, part.baseColor,
                                 part.emissionColor, part.smoothness, submesh, part.shader,
                                 part.blend, part.doubleSided);
        return;
    }
    backend_->Draw(DrawItem{mesh, m, part.texture, renderer, model, part.baseColor,
                            part.emissionColor, part.smoothness, submesh, part.shader, part.blend,
                            part.doubleSided});
}

void RenderSystem::KeepDrawOrder() {
    // Sorted once, the list stays sorted next frame, unless materials or meshes change. Each
    // renderer goes by the key of its first opaque draw; the others keep their order at the end.
    if (emptySlots_ > 0) CloseUpEmptySlots();
    std::vector<std::pair<uint64_t, size_t>>& keyed = keyed_;
    keyed.clear();
    const Material& magenta = MagentaStandIn();
    for (size_t i = 0; i < renderers_.size(); ++i) {
        Renderer* r = renderers_[i];
        const Mesh* mesh = r->DrawMesh();
        const Material* m = r->sharedMaterial().get();
        if (!m) m = r->FallbackMaterial();
        if (!m || (mesh && mesh->isStandIn())) m = &magenta;
        uint64_t key = mesh && !m->isTransparent() ? OpaqueKey(*m, *mesh, 0) : UINT64_MAX;
        keyed.emplace_back(key, i);
    }
    // The index breaks ties, so equal keys keep their order without std::stable_sort's scratch.
    std::sort(keyed.begin(), keyed.end());
    std::vector<Renderer*>& renderers = reorderedRenderers_;
    std::vector<Record>& records = reorderedRecords_;
    renderers.resize(renderers_.size());
    records.resize(records_.size());
    for (size_t i = 0; i < keyed.size(); ++i) {
        renderers[i] = renderers_[keyed[i].second];
        records[i] = records_[keyed[i].second];
        renderers[i]->systemIndex = static_cast<int>(i);
    }
    renderers_.swap(renderers);
    records_.swap(records);
}

}  // namespace engine
