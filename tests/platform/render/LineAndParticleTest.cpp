/*
 * Checks line strips and particle effects by the meshes they hand to the renderer, without a GPU.
 * Each test sets up a component, runs frames and reads the recorded draws through Drawn, or the
 * state of the effect itself. The particle tests share one short effect from Effect and differ in
 * what happens when it ends.
 */
#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSystem.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class EffectsTest : public testing_support::EngineTest {
protected:
    // The lines and particles are turned towards a camera, so each test needs one; it looks along
    // +z from z = -10.
    void SetUp() override {
        GameObject* o = GameObject::Create("Camera");
        o->transform()->SetPosition({0, 0, -10});
        o->AddComponent<Camera>();
    }
    const NullBackend& Drawn() { return engine_->System<RenderSystem>().nullBackend(); }
    // Twelve particles at time 0, each living exactly 0.5 s as both ends of the range are equal.
    // They outlive the 0.25 s duration, so the effect is over only when the last particle is gone.
    ParticleSystem* Effect(ParticleStopAction action) {
        auto* p = GameObject::Create("Puff")->AddComponent<ParticleSystem>();
        p->bursts = {{0, 12}};
        p->startLifetime = {0.5f, 0.5f};
        p->duration = 0.25f;
        p->stopAction = action;
        return p;
    }
};

TEST_F(EffectsTest, LinesFaceTheCameraWithWidthsAndColoursAlongThem) {
    auto* line = GameObject::Create("Aim")->AddComponent<LineRenderer>();
    line->SetPositionCount(3);
    line->SetPosition(0, {0, 0, 0});
    line->SetPosition(1, {1, 0, 0});
    line->SetPosition(2, {2, 0, 0});
    line->startWidth = 0.2f;
    line->endWidth = 0.6f;
    line->startColor = {1, 0, 0, 1};
    line->endColor = {0, 0, 1, 1};
    Frames(1);
    ASSERT_EQ(Drawn().draws.size(), 1u);
    const Mesh& strip = *Drawn().draws[0].mesh;
    // Two vertices for each of the three points, one on either side of the line: 0 and 1 at the
    // start, 4 and 5 at the end.
    ASSERT_EQ(strip.vertexCount(), 6u);
    EXPECT_NEAR((strip.vertices()[0] - strip.vertices()[1]).Length(), 0.2f, 1e-5f);
    EXPECT_NEAR((strip.vertices()[4] - strip.vertices()[5]).Length(), 0.6f, 1e-5f);
    EXPECT_NEAR(strip.vertices()[0].z, 0, 1e-5f);  // spread across y: the camera looks along z
    EXPECT_EQ(strip.colors()[5], ColorRGBA(0, 0, 1, 1));
    const auto& idx = strip.GetTriangles(0);
    for (size_t t = 0; t < idx.size(); t += 3) {
        Vec3 n = Vec3::Cross(strip.vertices()[idx[t + 1]] - strip.vertices()[idx[t]],
                             strip.vertices()[idx[t + 2]] - strip.vertices()[idx[t]]);
        EXPECT_LT(n.z, 0);  // front towards the camera at -z
    }
    line->SetEnabled(false);
    // The draws are those of the latest frame, so a frame must run before the list can be empty.
    Frames(1);
    EXPECT_TRUE(Drawn().draws.empty());
}

TEST_F(EffectsTest, BurstsLiveTheirLifetimeAndFallWithGravity) {
    ParticleSystem* p = Effect(ParticleStopAction::None);
    // With no speed of their own, the particles can only move down by gravity.
    p->startSpeed = {0, 0};
    Frames(1);
    EXPECT_EQ(p->particleCount(), 12);
    ASSERT_EQ(Drawn().draws.size(), 1u);
    // 12 particles of four corners make 48 vertices, all in a single draw.
    EXPECT_EQ(Drawn().draws[0].mesh->vertexCount(), 48u);  // a camera-facing quad each
    Frames(20);
    EXPECT_LT(Drawn().draws[0].mesh->bounds().center.y, -0.5f);
    Frames(15);
    EXPECT_EQ(p->particleCount(), 0);
    EXPECT_FALSE(p->isAlive());
    EXPECT_TRUE(p->gameObject()->activeSelf());
}

TEST_F(EffectsTest, FinishedEffectsSwitchOffOrDestroyThemselvesAndReplayWhenShownAgain) {
    ParticleSystem* pooled = Effect(ParticleStopAction::Disable);
    ParticleSystem* once = Effect(ParticleStopAction::Destroy);
    // A Ref turns empty when its object is destroyed, while the plain pointer once must not be
    // used after the frames below.
    Ref<GameObject> onceObject = once->gameObject();
    Frames(40);
    EXPECT_FALSE(pooled->gameObject()->activeSelf());
    EXPECT_FALSE(onceObject);
    // Switching the object on again starts the effect from the beginning, with a full new burst.
    pooled->gameObject()->SetActive(true);
    Frames(1);
    EXPECT_EQ(pooled->particleCount(), 12);
}

TEST_F(EffectsTest, LoopingEffectsKeepEmittingUntilStopped) {
    ParticleSystem* p = Effect(ParticleStopAction::Disable);
    p->looping = true;
    p->duration = 0.25f;
    // Without bursts all particles come from the rate: 60 a second living 0.5 s keeps about 30
    // alive, hence the bound of 20.
    p->bursts = {};
    p->emissionRate = 60;
    Frames(120);
    EXPECT_GT(p->particleCount(), 20);
    EXPECT_TRUE(p->gameObject()->activeSelf());
    // Stop ends the emission; the stop action then switches the object off once the remaining
    // particles have lived out their time, which 40 frames allow for.
    p->Stop();
    Frames(40);
    EXPECT_FALSE(p->gameObject()->activeSelf());
}

}  // namespace
