#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/RenderBackend.h"

namespace engine {

struct GlBackendOptions {
    /// Draw runs of equal mesh and material state as one instanced call.
    bool instancing = true;
    /// Multisampling of the scene buffer (clamped to what the driver offers).
    int samples = 4;
    /// Copy each finished frame to the window's framebuffer.
    bool presentToWindow = false;
};

/// The OpenGL 3.3 core backend. Needs a current context (the window's, or the offscreen one).
/// Frames are drawn into an offscreen buffer, then copied to the window if asked to, so a
/// finished frame can always be read back.
class GlBackend final : public RenderBackend {
public:
    explicit GlBackend(GlBackendOptions options = {});
    ~GlBackend() override;
    GlBackend(const GlBackend&) = delete;
    GlBackend& operator=(const GlBackend&) = delete;

    void BeginFrame(const FrameInfo& frame) override;
    void BeginView(const ViewInfo& view) override;
    void Draw(const DrawItem& item) override;
    void EndView() override;
    void DrawOverlay(const OverlayList& overlay) override;
    void EndFrame() override;
    bool drawsPixels() const override { return true; }

    void SetInstancing(bool on);
    /// The last finished frame as RGBA rows from the top down; false if there is none.
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height);
    /// Waits until the GPU has finished every command given so far (timing).
    void Finish();
    /// Draw calls issued in the last frame.
    int drawCalls() const;
    /// The driver's renderer name ("llvmpipe ...").
    const char* rendererName() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
