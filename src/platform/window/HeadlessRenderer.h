#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "platform/render/gl/GlBackend.h"

namespace engine {

class EngineCore;
class OffscreenGlContext;

/// Real pixels without a window: an offscreen GL context and backend for the engine's render
/// system. By default frames keep the books only (fast) and GL draws when a screenshot is asked
/// for; with `drawEveryFrame` every frame is drawn.
class HeadlessRenderer {
public:
    /// Null, with a logged reason, when no offscreen GL is available.
    static std::unique_ptr<HeadlessRenderer> Create(EngineCore& engine, bool drawEveryFrame = false,
                                                    GlBackendOptions options = {});
    ~HeadlessRenderer();
    HeadlessRenderer(const HeadlessRenderer&) = delete;
    HeadlessRenderer& operator=(const HeadlessRenderer&) = delete;

    /// Draws the scene as it stands now (the last frame's state) at the screen size.
    void DrawNow();
    /// Draws the scene as it stands and writes it as a PNG file.
    bool WriteScreenshot(const std::filesystem::path& file);
    /// The last drawn picture, RGBA rows from the top down.
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height);
    GlBackend& backend() { return *backend_; }

private:
    HeadlessRenderer() = default;
    EngineCore* engine_ = nullptr;
    bool drawEveryFrame_ = false;
    std::unique_ptr<OffscreenGlContext> context_;
    std::unique_ptr<GlBackend> backend_;
};

}  // namespace engine
