/*
 * Renders the engine's scene through an offscreen GL context and hands the result back as pixels
 * or a PNG. Create makes the context before the backend, and with drawEveryFrame it plugs the
 * backend into the render system; otherwise the backend draws when DrawNow passes it to
 * RenderInto. The engine is held by plain pointer and has to outlive this object, because drawing
 * and the destructor both reach through it.
 */
#include "platform/window/HeadlessRenderer.h"

#include "platform/core/EngineCore.h"
#include "platform/core/Log.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/gl/DriverLeaks.h"
#include "platform/window/OffscreenGlContext.h"
#include "platform/window/PngFile.h"

namespace engine {

std::unique_ptr<HeadlessRenderer> HeadlessRenderer::Create(EngineCore& engine, bool drawEveryFrame,
                                                           GlBackendOptions options) {
    std::string why;
    std::unique_ptr<OffscreenGlContext> context = OffscreenGlContext::Create(why);
    if (!context) {
        Log::Warning("offscreen rendering is not available: {}", why);
        return nullptr;
    }
    std::unique_ptr<HeadlessRenderer> r(new HeadlessRenderer());
    r->engine_ = &engine;
    r->drawEveryFrame_ = drawEveryFrame;
    r->context_ = std::move(context);
    options.presentToWindow = false;
    r->backend_ = std::make_unique<GlBackend>(options);
    if (drawEveryFrame) engine.System<RenderSystem>().UseBackend(r->backend_.get());
    return r;
}

HeadlessRenderer::~HeadlessRenderer() {
    if (RenderSystem* system = engine_->FindSystem<RenderSystem>()) {
        // Unplugs the backend only if the system still uses this one, so a backend installed later
        // by other code stays in place.
        if (&system->backend() == backend_.get()) system->UseBackend(nullptr);
    }
    // GL deletes act on whichever context is current, so ours is bound again before the backend
    // goes.
    context_->MakeCurrent();
    backend_.reset();  // GL objects go while their context is still there
}

void HeadlessRenderer::DrawNow() {
    [[maybe_unused]] DriverAllocations driver;  // shaders are compiled as they are first drawn
    engine_->System<RenderSystem>().RenderInto(*backend_);
}

bool HeadlessRenderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    return backend_->ReadPixels(rgba, width, height);
}

bool HeadlessRenderer::WriteScreenshot(const std::filesystem::path& file) {
    DrawNow();
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!backend_->ReadPixels(rgba, w, h)) {
        Log::Error("no frame was drawn for \"{}\"", file.string());
        return false;
    }
    if (!WritePng(file, rgba, w, h)) return false;
    Log::Info("wrote a {} x {} screenshot to \"{}\"", w, h, file.string());
    return true;
}

}  // namespace engine
