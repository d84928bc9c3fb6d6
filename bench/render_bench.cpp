// The renderer's own work per frame for 1,000 lit spheres, still and moving, against a bare
// loop that walks the same objects and records the same draws, the two alternating; and whole
// frames on the software rasteriser with and without instancing.
//
// Reading the ratio: within a run it is steady (which of the two goes first in a round moves it
// by 0.02-0.03), but it rises on a core shared with busy neighbours, where the render system,
// which reads more memory per sphere than the bare loop, loses more; bare_us shows how busy the
// core was (about 20 us when quiet). To compare two builds, run them at the same time on two
// cores and swap the cores between runs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <unordered_map>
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

/// What a hand-written draw loop keeps of each sphere: a plain list made once.
struct BareDraw {
    const Transform* transform;
    const Mesh* mesh;
    const Material* material;
    const Renderer* renderer;
};

std::vector<BareDraw> BareList(const SphereScene& scene) {
    std::vector<BareDraw> list;
    for (MeshRenderer* r : scene.renderers)
        list.push_back(
            {r->transform(), r->filter()->sharedMesh().get(), r->sharedMaterials()[0].get(), r});
    return list;
}

// The bare loop: the plain list walked in order, each sphere recorded as the same draw with the
// same uniforms, its world matrix worked out again where it moved.
void BareFrame(const std::vector<BareDraw>& list, NullBackend& backend, const ViewInfo& view) {
    backend.BeginFrame({Screen::width(), Screen::height()});
    backend.BeginView(view);
    const Texture* white = Texture::White().get();
    DrawItem item;
    for (const BareDraw& d : list) {
        const Material* m = d.material;
        item.mesh = d.mesh;
        item.material = m;
        item.texture = m->mainTexture() ? m->mainTexture().get() : white;
        item.renderer = d.renderer;
        item.model = d.transform->localToWorldMatrix();
        item.baseColor = m->color();
        item.emissionColor = m->emissionColor();
        item.smoothness = m->smoothness();
        item.shader = m->shader();
        item.blend = m->blend();
        item.doubleSided = m->doubleSided();
        backend.Draw(item);
    }
    backend.EndView();
    backend.EndFrame();
    benchmark::DoNotOptimize(backend.draws.data());
}

bool SameItem(const DrawItem& a, const DrawItem& b) {
    return a.mesh == b.mesh && a.material == b.material && a.texture == b.texture &&
           std::memcmp(a.model.m, b.model.m, sizeof a.model.m) == 0 && a.baseColor == b.baseColor &&
           a.emissionColor == b.emissionColor && a.smoothness == b.smoothness &&
           a.submesh == b.submesh && a.shader == b.shader && a.blend == b.blend &&
           a.doubleSided == b.doubleSided;
}

// The same draw for every renderer, whatever order each drew in.
bool SameDraws(const std::vector<DrawItem>& engine, const std::vector<DrawItem>& bare) {
    if (engine.size() != bare.size()) return false;
    std::unordered_map<const Renderer*, const DrawItem*> byRenderer;
    for (const DrawItem& d : bare) byRenderer[d.renderer] = &d;
    for (const DrawItem& d : engine) {
        auto it = byRenderer.find(d.renderer);
        if (it == byRenderer.end() || !SameItem(d, *it->second)) return false;
    }
    return true;
}

// The render system's frame against the bare loop, alternating; with `moving`, every sphere
// moves before each of the two, so world matrices (and the system's bounds and culling) are
// worked out again.
void RendererAgainstBareLoop(benchmark::State& state, bool moving) {
    Engine engine;
    SphereScene scene;
    RenderSystem& system = engine.System<RenderSystem>();
    NullBackend bare;
    const std::vector<BareDraw> list = BareList(scene);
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
            [&] { BareFrame(list, bare, view); }, move);
    }
    // Once more from the same placement: the two must have recorded the same draws.
    move();
    system.Render();
    BareFrame(list, bare, view);
    if (!SameDraws(system.nullBackend().draws, bare.draws))
        state.SkipWithError("the two frames recorded different draws");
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
