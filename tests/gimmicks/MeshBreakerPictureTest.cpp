#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "gimmicks/MeshBreaker.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshPrimitives.h"
#include "platform/render/gl/DriverLeaks.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/Screen.h"
#include "platform/window/HeadlessRenderer.h"
#include "platform/window/PngFile.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class MeshBreakerPicture : public testing_support::EngineTest {
protected:
    DriverAllocations driver_;
    void SetUp() override {
        Screen::SetSize(300, 300);
        headless_ = HeadlessRenderer::Create(*engine_);
        if (!headless_) GTEST_SKIP() << "no offscreen GL here";
    }
    void TearDown() override { headless_.reset(); }
    static std::shared_ptr<Material> Flat(ColorRGBA color) {
        auto m = std::make_shared<Material>("flat");
        m->SetColor(color);
        m->SetColor(Material::kEmissionColor, color * 0.35f);
        return m;
    }
    std::unique_ptr<HeadlessRenderer> headless_;
};

}  // namespace

// A broken cube drawn for real: the pieces fly apart and their cut faces show in the cut-face
// material, closed and facing the camera where they turn towards it.
TEST_F(MeshBreakerPicture, PiecesFlyApartShowingTheirCutFaces) {
    GameObject* cam = GameObject::Create("Camera");
    cam->transform()->SetPosition({0, 0, -14});
    auto* camera = cam->AddComponent<Camera>();
    camera->clearFlags = CameraClear::SolidColor;
    camera->backgroundColor = ColorRGBA{0, 0, 0, 1};
    GameObject::Create("Light")->AddComponent<Light>();
    GameObject* cube = GameObject::Create("Cube");
    cube->transform()->SetLocalScale({2, 2, 2});
    cube->transform()->SetEulerAngles({20, 30, 0});
    cube->AddComponent<MeshFilter>()->SetSharedMesh(primitives::Box());
    auto* renderer = cube->AddComponent<MeshRenderer>();
    renderer->SetSharedMaterial(Flat({1, 0, 0, 1}));
    Random::InitState(5);
    // The breaker paints the whole target with the cut-face material; the caps share it.
    MeshBreaker::Break({renderer}, Flat({0, 1, 0, 1}), 2, {0, -0.3f, 0.3f}, 500, 6, true);
    Frames(15);
    headless_->DrawNow();
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
    ASSERT_TRUE(headless_->ReadPixels(pixels, w, h));
    if (const char* dir = std::getenv("GAME_TEST_PICTURES"))
        WritePng(std::filesystem::path(dir) / "mesh_breaker.png", pixels, w, h);
    int green = 0, background = 0;
    for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
        green += pixels[i + 1] > 60 && pixels[i] < pixels[i + 1] / 2;
        background += pixels[i] < 10 && pixels[i + 1] < 10 && pixels[i + 2] < 10;
    }
    EXPECT_GT(green, w * h / 50) << "the pieces are drawn";
    // Between the pieces the background shows through where the cube stood.
    EXPECT_GT(background, w * h / 4);
}
