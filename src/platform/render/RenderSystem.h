#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/NullBackend.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderFrame.h"
#include "platform/runtime/EngineSystem.h"

namespace engine {

class Camera;
class Light;
class Renderer;

/// Counts of the last rendered frame.
struct RenderStats {
    int views = 0;
    int renderers = 0;   // considered
    int culled = 0;      // outside every view
    int draws = 0;       // draw items sent
    int overlayBatches = 0;
};

/// Draws the scene after LateUpdate: for each enabled camera (in depth order) it culls the
/// enabled renderers against the view, orders them (opaque by state, so equal meshes and
/// materials come together; blended ones far to near) and hands the draws to the backend, then
/// the overlay. Without a backend set it uses the null one, so headless runs keep the books.
class RenderSystem final : public EngineSystem {
public:
    RenderSystem();
    ~RenderSystem() override;

    int Order() const override { return 100; }
    void Render() override;

    /// Draws into `backend` from now on (it must outlive its use); null goes back to the null backend.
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

    Camera* MainCamera() const;
    const std::vector<Renderer*>& renderers() const { return renderers_; }

private:
    struct Entry {
        uint64_t key;
        uint32_t renderer;
        uint16_t slot;     // material slot
        uint16_t submesh;
    };

    void DrawView(const Camera& camera, const Lighting& lighting);
    void Collect(const ViewInfo& view);
    void EmitDraws(const std::vector<Entry>& entries);
    void KeepDrawOrder();
    Lighting CurrentLighting() const;

    NullBackend null_;
    RenderBackend* backend_ = &null_;
    std::vector<Renderer*> renderers_;
    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    std::vector<OverlaySource*> overlaySources_;
    std::vector<Entry> opaque_;
    std::vector<Entry> blended_;
    std::vector<float> blendedDepth_;
    std::vector<Camera*> viewOrder_;
    OverlayList overlay_;
    RenderStats stats_;
    bool resorted_ = false;
};

}  // namespace engine
