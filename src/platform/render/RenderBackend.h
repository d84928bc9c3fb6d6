#pragma once

#include "platform/render/RenderFrame.h"

namespace engine {

/// Frame size in pixels.
struct FrameInfo {
    int width = 0;
    int height = 0;
};

/// Receives a frame as a stream of calls: views with their draws, then the overlay.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual void BeginFrame(const FrameInfo& frame) = 0;
    virtual void BeginView(const ViewInfo& view) = 0;
    virtual void Draw(const DrawItem& item) = 0;
    virtual void EndView() = 0;
    virtual void DrawOverlay(const OverlayList& overlay) = 0;
    virtual void EndFrame() = 0;
    /// True when the backend puts pixels somewhere (the null backend only records).
    virtual bool drawsPixels() const { return false; }
};

}  // namespace engine
