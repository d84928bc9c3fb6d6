#include "platform/render/RenderSystem.h"

#include <algorithm>
#include <bit>

#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Frustum.h"
#include "platform/render/Light.h"
#include "platform/render/Mesh.h"
#include "platform/render/NullBackend.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/Screen.h"

namespace engine {

namespace {

const Material& MagentaStandIn() {
    static const std::shared_ptr<Material> m = Material::StandIn("none");
    return *m;
}

template <class T>
void EraseValue(std::vector<T*>& list, T* value) {
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

// Opaque draws group by queue, shading, picture, mesh, submesh and material, so that equal
// state comes together (and batches into one instanced call).
uint64_t OpaqueKey(const Material& m, const Mesh& mesh, int submesh) {
    uint64_t texture = m.mainTexture() ? m.mainTexture()->id() : 0;
    return (static_cast<uint64_t>(std::clamp(m.renderQueue(), 0, 4095)) << 52) |
           (static_cast<uint64_t>(m.shader()) << 50) | (static_cast<uint64_t>(m.doubleSided()) << 49) |
           ((texture & 0x3FFF) << 35) | ((mesh.id() & 0xFFFFF) << 15) | ((static_cast<uint64_t>(submesh) & 0xF) << 11) |
           (m.id() & 0x7FF);
}

}  // namespace

RenderSystem::RenderSystem() = default;
RenderSystem::~RenderSystem() {
    for (Renderer* r : renderers_) r->systemIndex = -1;
}

void RenderSystem::RenderInto(RenderBackend& backend) {
    RenderBackend* previous = backend_;
    backend_ = &backend;
    Render();
    backend_ = previous;
}

void RenderSystem::AddRenderer(Renderer* r) {
    if (r->systemIndex >= 0) return;
    r->systemIndex = static_cast<int>(renderers_.size());
    renderers_.push_back(r);
}

void RenderSystem::RemoveRenderer(Renderer* r) {
    int i = r->systemIndex;
    if (i < 0 || static_cast<size_t>(i) >= renderers_.size() || renderers_[static_cast<size_t>(i)] != r) return;
    // Keeps the order of the rest: it is the draw order worked out last frame.
    renderers_.erase(renderers_.begin() + i);
    for (size_t k = static_cast<size_t>(i); k < renderers_.size(); ++k) renderers_[k]->systemIndex = static_cast<int>(k);
    r->systemIndex = -1;
}

void RenderSystem::AddCamera(Camera* c) {
    if (std::find(cameras_.begin(), cameras_.end(), c) == cameras_.end()) cameras_.push_back(c);
}
void RenderSystem::RemoveCamera(Camera* c) { EraseValue(cameras_, c); }
void RenderSystem::AddLight(Light* l) {
    if (std::find(lights_.begin(), lights_.end(), l) == lights_.end()) lights_.push_back(l);
}
void RenderSystem::RemoveLight(Light* l) { EraseValue(lights_, l); }
void RenderSystem::AddOverlaySource(OverlaySource* s) {
    if (std::find(overlaySources_.begin(), overlaySources_.end(), s) == overlaySources_.end())
        overlaySources_.push_back(s);
}
void RenderSystem::RemoveOverlaySource(OverlaySource* s) { EraseValue(overlaySources_, s); }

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
    stats_ = {};
    FrameInfo frame{Screen::width(), Screen::height()};
    backend_->BeginFrame(frame);
    for (Renderer* r : renderers_)
        if (r->kind() != RendererKind::Mesh) r->PrepareFrame();
    viewOrder_.assign(cameras_.begin(), cameras_.end());
    std::stable_sort(viewOrder_.begin(), viewOrder_.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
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
    Collect(view);
    EmitDraws(opaque_);
    EmitDraws(blended_);
    backend_->EndView();
    if (resorted_) KeepDrawOrder();
}

void RenderSystem::Collect(const ViewInfo& view) {
    Frustum frustum = Frustum::FromMatrix(view.viewProjection);
    resorted_ = false;
    opaque_.clear();
    blended_.clear();
    blendedDepth_.clear();
    stats_.renderers += static_cast<int>(renderers_.size());
    for (size_t i = 0; i < renderers_.size(); ++i) {
        Renderer* r = renderers_[i];
        if (r->kind() != RendererKind::Mesh) r->PrepareView(view);
        const Mesh* mesh = r->DrawMesh();
        if (!mesh || mesh->vertexCount() == 0) continue;
        Bounds b = r->bounds();
        if (!frustum.Overlaps(b)) {
            ++stats_.culled;
            continue;
        }
        const auto& materials = r->sharedMaterials();
        size_t slots = std::max<size_t>(materials.size(), 1);
        int lastSubmesh = std::max(mesh->subMeshCount() - 1, 0);
        for (size_t slot = 0; slot < slots; ++slot) {
            const Material* m = slot < materials.size() ? materials[slot].get() : nullptr;
            if (!m) m = r->FallbackMaterial();
            if (!m || mesh->isStandIn()) m = &MagentaStandIn();
            int submesh = std::min(static_cast<int>(slot), lastSubmesh);
            Entry e{0, static_cast<uint32_t>(i), static_cast<uint16_t>(slot), static_cast<uint16_t>(submesh)};
            if (!m->isTransparent()) {
                e.key = OpaqueKey(*m, *mesh, submesh);
                opaque_.push_back(e);
            } else {
                // Far to near: the depth's bits, inverted, order positive floats backwards.
                float depth = std::max(Vec3::Dot(b.center - view.position, view.forward), 0.f);
                e.key = (static_cast<uint64_t>(std::clamp(m->renderQueue(), 0, 4095)) << 52) |
                        (~static_cast<uint64_t>(std::bit_cast<uint32_t>(depth)) & 0xFFFFFFFFu);
                blended_.push_back(e);
            }
        }
    }
    auto byKey = [](const Entry& a, const Entry& b) { return a.key < b.key; };
    if (!std::is_sorted(opaque_.begin(), opaque_.end(), byKey)) {
        std::stable_sort(opaque_.begin(), opaque_.end(), byKey);
        resorted_ = true;
    }
    std::stable_sort(blended_.begin(), blended_.end(), byKey);
}

void RenderSystem::EmitDraws(const std::vector<Entry>& entries) {
    DrawItem item;
    for (const Entry& e : entries) {
        Renderer* r = renderers_[e.renderer];
        const Mesh* mesh = r->DrawMesh();
        const auto& materials = r->sharedMaterials();
        const Material* m = e.slot < materials.size() ? materials[e.slot].get() : nullptr;
        if (!m) m = r->FallbackMaterial();
        if (!m || mesh->isStandIn()) m = &MagentaStandIn();
        item.mesh = mesh;
        item.material = m;
        item.texture = m->mainTexture() ? m->mainTexture().get() : Texture::White().get();
        item.renderer = r;
        item.model = r->DrawsInWorldSpace() ? math::Mat4::Identity() : r->transform()->localToWorldMatrix();
        item.baseColor = m->color();
        item.emissionColor = m->emissionColor();
        item.smoothness = m->smoothness();
        item.submesh = e.submesh;
        item.shader = m->shader();
        item.blend = m->blend();
        item.doubleSided = m->doubleSided();
        backend_->Draw(item);
        ++stats_.draws;
    }
}

void RenderSystem::KeepDrawOrder() {
    // Keep the renderers in the order just drawn, so next frame's list is sorted already.
    std::vector<Renderer*> ordered;
    ordered.reserve(renderers_.size());
    std::vector<uint8_t> placed(renderers_.size(), 0);
    for (const Entry& e : opaque_) {
        if (placed[e.renderer]) continue;
        placed[e.renderer] = 1;
        ordered.push_back(renderers_[e.renderer]);
    }
    for (size_t i = 0; i < renderers_.size(); ++i)
        if (!placed[i]) ordered.push_back(renderers_[i]);
    renderers_ = std::move(ordered);
    for (size_t i = 0; i < renderers_.size(); ++i) renderers_[i]->systemIndex = static_cast<int>(i);
}

}  // namespace engine
