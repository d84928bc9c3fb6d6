// The renderer's own work per frame for 1,000 lit spheres, still and moving, against a bare
// loop that walks the same objects and records the same draws, the two alternating; and whole
// frames on the software rasteriser with and without instancing.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Comparison.h"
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
    std::vector<Vec3> home;  // where each sphere stands when still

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
            home.push_back({static_cast<float>(i % 25) * 1.1f - 13,
                            static_cast<float>(i / 25) * 1.1f - 22, 0});
            o->transform()->SetPosition(home.back());
            o->AddComponent<MeshFilter>()->SetSharedMesh(sphere);
            auto* r = o->AddComponent<MeshRenderer>();
            r->SetSharedMaterial(materials[static_cast<size_t>(i) % materials.size()]);
            renderers.push_back(r);
        }
    }
};

}  // namespace

namespace {

// The bare loop: the same objects walked in a plain list, each recorded as the same draw.
void BareFrame(const SphereScene& scene, NullBackend& backend, const ViewInfo& view) {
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

// The render system's frame against the bare loop, alternating; with `moving`, every sphere
// moves before each of the two, so world matrices (and the system's bounds and culling) are
// worked out again.
void RendererAgainstBareLoop(benchmark::State& state, bool moving) {
    Engine engine;
    SphereScene scene;
    RenderSystem& system = engine.System<RenderSystem>();
    NullBackend bare;
    ViewInfo view;
    view.camera = Camera::Main();
    system.Render();  // the first frame works out the draw order
    float phase = 0;
    auto move = [&] {
        if (!moving) return;
        phase += 0.01f;
        for (size_t i = 0; i < scene.renderers.size(); ++i) {
            Transform* t = scene.renderers[i]->transform();
            t->SetPosition(scene.home[i] +
                           Vec3{std::sin(phase + static_cast<float>(i)) * 0.2f,
                                std::cos(phase * 1.3f + static_cast<float>(i)) * 0.2f, 0});
        }
    };
    bench::Interleaved timing;
    for (auto _ : state) {
        timing.Round(
            [&] {
                system.Render();
                benchmark::DoNotOptimize(system.nullBackend().draws.data());
            },
            [&] { BareFrame(scene, bare, view); }, move);
    }
    if (system.nullBackend().draws.size() != bare.draws.size())
        state.SkipWithError("the two frames drew different numbers of spheres");
    state.counters["bare_us"] = timing.MedianBaselineSeconds() * 1e6;
    state.counters["engine_us"] = timing.MedianEngineSeconds() * 1e6;
    state.counters["median_ratio"] = timing.MedianRatio();
    state.counters["draws"] = static_cast<double>(bare.draws.size());
    if (moving) {
        bench::Report(
            {"renderer CPU, 1,000 lit spheres that move vs a bare draw loop "
             "(render_bench)",
             timing.MedianRatio(), bench::Goal::AtMost, 1.1, "x",
             "render system frames (bounds, culling, order, draws) into the null "
             "backend against a loop recording the same draws, every sphere moved "
             "before each, alternating"});
    }
}

}  // namespace

static void BM_RendererAgainstBareLoopMoving(benchmark::State& state) {
    RendererAgainstBareLoop(state, true);
}
BENCHMARK(BM_RendererAgainstBareLoopMoving)->MinTime(1.0);

static void BM_RendererAgainstBareLoopStill(benchmark::State& state) {
    RendererAgainstBareLoop(state, false);
}
BENCHMARK(BM_RendererAgainstBareLoopStill)->MinTime(0.5);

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

int main(int argc, char** argv) {
    return bench::Main(argc, argv);
}
