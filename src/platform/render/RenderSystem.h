#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/core/Object.h"
#include "platform/render/Bounds.h"
#include "platform/render/CachedBox.h"
#include "platform/render/NullBackend.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderFrame.h"

namespace engine {

class Camera;
class Light;
class MeshFilter;
class Renderer;
class Transform;
enum class RendererKind : uint8_t;

/// Counts of the last rendered frame.
struct RenderStats {
    int views = 0;
    int renderers = 0;  // considered
    int culled = 0;     // outside every view
    int draws = 0;      // draw items sent
    int overlayBatches = 0;
};

/// Draws the scene after LateUpdate: for each enabled camera (in depth order) it culls the
/// enabled renderers against the view, orders them (opaque by state, so equal meshes and
/// materials come together; blended ones far to near) and hands the draws to the backend, then
/// the overlay. Without a backend set it uses the null one, which keeps the books for tests; a
/// headless run, where nothing reads them, skips its frames (pictures still draw).
class RenderSystem final : public EngineSystem {
public:
    RenderSystem();
    ~RenderSystem() override;

    void Render() override;

    /// Draws into `backend` from now on (it must outlive its use); null goes back to the null
    /// backend.
    void UseBackend(RenderBackend* backend) { backend_ = backend ? backend : &null_; }
    RenderBackend& backend() { return *backend_; }
    /// The backend that keeps the books when nothing draws; tests read the recorded calls here.
    NullBackend& nullBackend() { return null_; }
    /// Draws the current state once into `backend` (screenshots), whatever backend is in use.
    void RenderInto(RenderBackend& backend);
    const RenderStats& stats() const { return stats_; }

    void AddRenderer(Renderer* r);
    void RemoveRenderer(Renderer* r);
    void AddCamera(Camera* c);
    void RemoveCamera(Camera* c);
    void AddLight(Light* l);
    void RemoveLight(Light* l);
    void AddOverlaySource(OverlaySource* s);
    void RemoveOverlaySource(OverlaySource* s);

    /// A renderer's material list changed (Renderer calls this).
    void MaterialsChanged(Renderer* r);

    Camera* MainCamera() const;

private:
    struct Entry {
        uint64_t key;
        Renderer* renderer;
        Transform* transform;
        const Mesh* mesh;
        const Material* material;
        uint32_t order;  // blended draws: place in the walk, which breaks ties of depth
        int16_t submesh;
        bool worldSpace;
    };

    /// What the walk reads of each renderer, kept together in one dense list so that a frame
    /// touches little more than the transforms, filters and materials it must.
    struct Record {
        Renderer* renderer;
        Transform* transform;
        const Mesh* filterMesh;    // mesh renderers: what their filter held, or the stand-in
        uint64_t filterChanges;    // MeshFilter::changes() when filterMesh was found
        const Material* material;  // first slot; the others are read from the renderer
        uint32_t materialCount;
        RendererKind kind;
        bool singleMaterial;  // a plain mesh renderer with one material set: one draw
        uint64_t viewId;      // the view box.visible was worked out for
        const Mesh* mesh;     // the one its box was worked out for; null before
        uint64_t meshVersion;
        uint64_t transformVersion;
        CachedBox box;
    };

    static Record MakeRecord(Renderer* r);
    void CloseUpEmptySlots();
    static bool SingleMaterial(const Record& rec);
    bool NothingSeesTheFrame() const;
    void Draw();
    const Mesh* MeshOf(Record& rec);
    const Mesh* FindMesh(Record& rec);  // MeshOf when some filter changed since
    void DrawView(const Camera& camera, const Lighting& lighting);
    struct ViewSlot {
        const Camera* camera;
        math::Mat4 viewProjection;
        uint64_t id;
    };
    uint64_t ViewId(const ViewInfo& view);
    void Walk(const ViewInfo& view);
    bool Visible(Record& rec, const Mesh& mesh, bool plainMesh, const FrustumPlanes& frustum,
                 uint64_t viewId);
    uint64_t KeyOf(const Material& m, const Mesh& mesh, int submesh);
    void Emit(const Renderer* renderer, const Transform* transform, const Mesh* mesh,
              const Material* m, int submesh, bool worldSpace);
    void KeepDrawOrder();
    Lighting CurrentLighting() const;

    NullBackend null_;
    RenderBackend* backend_ = &null_;
    std::vector<Renderer*> renderers_;
    std::vector<Record> records_;       // same order as renderers_
    size_t emptySlots_ = 0;             // removed renderers' slots (null) not yet closed up
    std::vector<Renderer*> deforming_;  // those that build geometry each frame
    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    std::vector<OverlaySource*> overlaySources_;
    std::vector<Entry> blended_;
    // What the last draw took from its material; it stands for the next draw of the same one.
    struct MaterialPart {
        const Material* material = nullptr;
        const Texture* texture = nullptr;
        math::ColorRGBA baseColor, emissionColor;
        float smoothness = 0;
        ShaderKind shader = ShaderKind::Lit;
        BlendMode blend = BlendMode::Opaque;
        bool doubleSided = false;
    };
    MaterialPart materialPart_;
    // The last opaque key worked out, and what it was worked out for (within one view).
    const Material* keyMaterial_ = nullptr;
    const Mesh* keyMesh_ = nullptr;
    int keySubmesh_ = 0;
    uint64_t key_ = 0;
    const Texture* white_;
    std::vector<Camera*> viewOrder_;
    OverlayList overlay_;
    RenderStats stats_;
    bool outOfOrder_ = false;
    std::vector<ViewSlot> viewSlots_;
    // Kept between reorderings of the draw list, so that one needs no fresh memory.
    std::vector<std::pair<uint64_t, size_t>> keyed_;
    std::vector<Renderer*> reorderedRenderers_;
    std::vector<Record> reorderedRecords_;
    uint64_t nextViewId_ = 1;
};

}  // namespace engine
