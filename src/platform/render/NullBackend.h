#pragma once

#include <vector>

#include "platform/render/RenderBackend.h"

namespace engine {

/// Draws nothing and keeps the last frame's calls, for tests and benchmarks.
class NullBackend final : public RenderBackend {
public:
    void BeginFrame(const FrameInfo& frame) override;
    void BeginView(const ViewInfo& view) override { views.push_back(view); }
    void Draw(const DrawItem& item) override { draws.push_back(item); }
    void EndView() override {}
    void DrawOverlay(const OverlayList& overlay) override;
    void EndFrame() override { ++frames; }

    FrameInfo frame;
    std::vector<ViewInfo> views;
    std::vector<DrawItem> draws;
    size_t overlayBatches = 0;
    size_t overlayQuads = 0;
    OverlayList overlay;  // a copy of the last overlay
    int frames = 0;
    /// Keep a copy of the overlay (tests); off for benchmarks.
    bool keepOverlay = true;
};

}  // namespace engine
