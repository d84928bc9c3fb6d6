/*
 * Draws small scenes with real GL into an offscreen picture and checks single pixels of it. A test
 * builds its scene, runs a frame, then calls Draw, which fills pixels_, w_ and h_; At reads from
 * those, so it gives the latest picture and must not be called before Draw. Where no offscreen GL
 * can be made the tests are skipped.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshPrimitives.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/gl/DriverLeaks.h"
#include "platform/runtime/Screen.h"
#include "platform/window/HeadlessRenderer.h"
#include "platform/window/PngFile.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

struct Pixel {
    int r, g, b;
};

class GlPixelTest : public testing_support::EngineTest {
protected:
    // The software rasteriser compiles shaders as they are first drawn and keeps parts of them.
    DriverAllocations driver_;
    void SetUp() override {
        // Set before the renderer is made; the tests take (100, 150) as the picture's centre.
        Screen::SetSize(200, 300);
        headless_ = HeadlessRenderer::Create(*engine_);
        if (!headless_) GTEST_SKIP() << "no offscreen GL here";
    }
    // The renderer was made from engine_, so it goes first, while the engine still exists.
    void TearDown() override { headless_.reset(); }
    Pixel At(int x, int y) const {  // origin bottom left, as screen points are
        // Rows are stored from the top with four bytes to a pixel, hence the flip of y: in a 200
        // by 300 picture (0, 0) is in row 299, at byte 299 * 200 * 4 = 239200.
        size_t i =
            (static_cast<size_t>(h_ - 1 - y) * static_cast<size_t>(w_) + static_cast<size_t>(x)) *
            4;
        return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
    }
    // A failed ASSERT here leaves only this method, not the test that called it. Set
    // GAME_TEST_PICTURES to a folder to keep the pictures for a look.
    void Draw(const char* name) {
        headless_->DrawNow();
        ASSERT_TRUE(headless_->ReadPixels(pixels_, w_, h_));
        if (const char* dir = std::getenv("GAME_TEST_PICTURES"))
            WritePng(std::filesystem::path(dir) / name, pixels_, w_, h_);
    }
    // All balls share one mesh, but each gets a material of its own, so the instancing test also
    // covers equal materials that are separate objects.
    MeshRenderer* Ball(Vec3 at, float diameter, ColorRGBA color) {
        GameObject* o = GameObject::Create("Ball");
        o->transform()->SetPosition(at);
        o->transform()->SetLocalScale(Vec3::One() * diameter);
        o->AddComponent<MeshFilter>()->SetSharedMesh(sphere_);
        auto* r = o->AddComponent<MeshRenderer>();
        auto m = std::make_shared<Material>("ball");
        m->SetColor(color);
        m->SetColor(Material::kEmissionColor, ColorRGBA{0.1f, 0.1f, 0.1f, 1});
        r->SetSharedMaterial(m);
        return r;
    }
    Camera* MakeCamera() {
        GameObject* o = GameObject::Create("Camera");
        o->transform()->SetPosition({0, 0, -10});
        auto* c = o->AddComponent<Camera>();
        c->clearFlags = CameraClear::SolidColor;
        c->backgroundColor = ColorRGBA{0, 0, 0.5f, 1};
        return c;
    }

    std::shared_ptr<Mesh> sphere_ = primitives::Sphere();
    std::unique_ptr<HeadlessRenderer> headless_;
    std::vector<uint8_t> pixels_;
    int w_ = 0, h_ = 0;
};

// The GL projection and the camera's screen conversion must agree, with +z into the screen and
// +y up: a ball placed through WorldToScreenPoint lands on that pixel.
TEST_F(GlPixelTest, BallsLandWhereTheCameraSaysAndTheBackgroundIsCleared) {
    Camera* cam = MakeCamera();
    Ball({0, 0, 0}, 2, ColorRGBA{1, 0.2f, 0.2f, 1});
    // 12 units ahead of the camera at z = -10 puts the green ball at z = 2, off the centre in both
    // axes, so a flipped axis would miss it.
    Vec3 target = cam->ScreenToWorldPoint({150, 240, 12});
    Ball(target, 0.8f, ColorRGBA{0.2f, 1, 0.2f, 1});
    Frames(1);
    Draw("balls.png");
    Pixel centre = At(100, 150);
    EXPECT_GT(centre.r, 150);
    EXPECT_LT(centre.g, 120);
    Pixel green = At(150, 240);
    EXPECT_GT(green.g, 150);
    EXPECT_LT(green.r, 120);
    // A corner no ball reaches: the background's blue of 0.5 should read back as about 0.5 * 255 =
    // 127.5.
    Pixel corner = At(2, 2);
    EXPECT_LT(corner.r, 10);
    EXPECT_NEAR(corner.b, 128, 3);
    // The lit side faces the sun (from the upper left, in front): brighter than the far side.
    Pixel upperLeft = At(100 - 12, 150 + 12), lowerRight = At(100 + 12, 150 - 12);
    EXPECT_GT(upperLeft.r, lowerRight.r);
}

TEST_F(GlPixelTest, InstancedAndSingleDrawsGiveTheSamePicture) {
    MakeCamera();
    // Three rows of four: ball 5, for example, sits at x = 1 - 1.5 = -0.5 and y = 1 - 1 = 0.
    for (int i = 0; i < 12; ++i)
        Ball({static_cast<float>(i % 4) - 1.5f, static_cast<float>(i / 4) - 1, 0}, 0.8f,
             ColorRGBA{0.3f, 0.5f, 1, 1});
    Frames(1);
    Draw("instanced.png");
    // Both the picture and the call count are taken now, because the next Draw overwrites pixels_
    // and the count is compared with the one after it.
    std::vector<uint8_t> instanced = pixels_;
    int instancedCalls = headless_->backend().drawCalls();
    headless_->backend().SetInstancing(false);
    Draw("single.png");
    // Equal byte for byte, with no tolerance: instancing may save draw calls but must not change
    // the picture.
    EXPECT_EQ(instanced, pixels_);
    EXPECT_LT(instancedCalls, headless_->backend().drawCalls());
}

TEST_F(GlPixelTest, MissingMeshShowsMagenta) {
    MakeCamera();
    GameObject* o = GameObject::Create("Broken");
    o->transform()->SetLocalScale({3, 3, 3});
    o->AddComponent<MeshRenderer>();
    Frames(1);
    Draw("missing.png");
    Pixel p = At(100, 150);
    EXPECT_GT(p.r, 200);
    EXPECT_LT(p.g, 40);
    EXPECT_GT(p.b, 200);
    EXPECT_EQ(log_.Count(LogLevel::Warning, "Broken"), 1);
}

}  // namespace
