// The renderer's own work per frame for 1,000 lit spheres, against a bare loop that walks the
// same objects and records the same draws; and whole frames on the software rasteriser with
// and without instancing.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshPrimitives.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/NullBackend.h"
#include "platform/render/RenderSystem.h"
#include "platform/runtime/Screen.h"
#include "platform/window/HeadlessRenderer.h"

using namespace engine;

namespace {

constexpr int kSpheres = 1000;

/// 1,000 spheres in a 40 x 25 wall in front of the camera, in five colours, with a sun.
struct SphereScene {
    std::vector<MeshRenderer*> renderers;

    SphereScene() {
        Log::SetConsoleEnabled(false);
        Screen::SetSize(720, 1280);
        GameObject* cam = GameObject::Create("Camera");
        cam->transform()->SetPosition({0, 0, -60});
        cam->AddComponent<Camera>();
        GameObject* sun = GameObject::Create("Sun");
        sun->transform()->SetEulerAngles({50, -30, 0});
        sun->AddComponent<Light>();
        std::shared_ptr<Mesh> sphere = primitives::Sphere(0.5f, 24, 12);
        std::vector<std::shared_ptr<Material>> materials;
        const ColorRGBA colours[] = {ColorRGBA::Bytes(255, 94, 98), ColorRGBA::Bytes(255, 196, 60),
                                     ColorRGBA::Bytes(90, 200, 120), ColorRGBA::Bytes(80, 150, 255),
                                     ColorRGBA::Bytes(180, 110, 255)};
        for (ColorRGBA c : colours) {
            auto m = std::make_shared<Material>("ball");
            m->SetColor(c);
            materials.push_back(m);
        }
        for (int i = 0; i < kSpheres; ++i) {
            GameObject* o = GameObject::Create("Ball");
            o->transform()->SetPosition({static_cast<float>(i % 25) * 1.1f - 13,
                                         static_cast<float>(i / 25) * 1.1f - 22, 0});
            o->AddComponent<MeshFilter>()->SetSharedMesh(sphere);
            auto* r = o->AddComponent<MeshRenderer>();
            r->SetSharedMaterial(materials[static_cast<size_t>(i) % materials.size()]);
            renderers.push_back(r);
        }
    }
};

}  // namespace

// Baseline: the same 1,000 objects walked in a plain list, each recorded as the same draw.
static void BM_BareLoopRecordingDraws(benchmark::State& state) {
    Engine engine;
    SphereScene scene;
    NullBackend backend;
    Camera* camera = Camera::Main();
    ViewInfo view;
    view.camera = camera;
    for (auto _ : state) {
        backend.BeginFrame({Screen::width(), Screen::height()});
        backend.BeginView(view);
        DrawItem item;
        for (MeshRenderer* r : scene.renderers) {
            const Material* m = r->sharedMaterials()[0].get();
            item.mesh = r->filter()->sharedMesh().get();
            item.material = m;
            item.texture = Texture::White().get();
            item.renderer = r;
            item.model = r->transform()->localToWorldMatrix();
            item.baseColor = m->color();
            item.emissionColor = m->emissionColor();
            item.smoothness = m->smoothness();
            item.shader = m->shader();
            item.blend = m->blend();
            backend.Draw(item);
        }
        backend.EndView();
        backend.EndFrame();
        benchmark::DoNotOptimize(backend.draws.data());
    }
    state.counters["draws"] = static_cast<double>(backend.draws.size());
}
BENCHMARK(BM_BareLoopRecordingDraws);

// The render system's frame: walk, cull against the view, order, build and record the draws.
static void BM_RenderSystemNullBackend(benchmark::State& state) {
    Engine engine;
    SphereScene scene;
    RenderSystem& system = engine.System<RenderSystem>();
    system.Render();  // the first frame works out the draw order
    for (auto _ : state) {
        system.Render();
        benchmark::DoNotOptimize(system.nullBackend().draws.data());
    }
    state.counters["draws"] = static_cast<double>(system.nullBackend().draws.size());
}
BENCHMARK(BM_RenderSystemNullBackend);

// Whole frames drawn by Mesa's software rasteriser at 720 x 1280; arg 1 batches equal spheres
// into instanced calls, arg 0 draws each on its own.
static void BM_WholeFrameSoftwareGl(benchmark::State& state) {
    Engine engine;
    SphereScene scene;
    std::unique_ptr<HeadlessRenderer> gl = HeadlessRenderer::Create(engine, true);
    if (!gl) {
        state.SkipWithError("no offscreen GL");
        return;
    }
    gl->backend().SetInstancing(state.range(0) != 0);
    engine.Frame(1.f / 60);
    gl->backend().Finish();
    for (auto _ : state) {
        engine.Frame(1.f / 60);
        gl->backend().Finish();
    }
    state.counters["gl_calls"] = gl->backend().drawCalls();
}
BENCHMARK(BM_WholeFrameSoftwareGl)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
