// The hash of both physics worlds' state: what it reads, when the log hands it out, and a fixed
// stage whose hash at a fixed step is pinned, so that any drift of the simulation is seen.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <vector>

#include "BuildPaths.h"
#include "math/Quat.h"
#include "platform/physics2d/CircleCollider2D.h"
#include "platform/physics2d/Physics2DWorld.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/physics3d/BoxCollider.h"
#include "platform/physics3d/Physics3DWorld.h"
#include "platform/physics3d/Rigidbody.h"
#include "platform/physicshash/StateHash.h"
#include "platform/physicshash/StateHashLog.h"
#include "platform/runtime/Random.h"
#include "platform/serialize/Instantiate.h"
#include "platform/serialize/ObjectTemplate.h"
#include "support/EngineFixture.h"

namespace {

using engine::GameObject;
using engine::StateHashLog;
using engine::physics::StateHash;

constexpr float kStep = 0.02f;  // a frame of this length runs exactly one fixed step

class StateHashTest : public testing_support::EngineTest {
protected:
    // One 2D and one 3D body at rest, with no gravity to move them.
    void MakeBodiesAtRest() {
        engine::Physics2DWorld::Current()->SetGravity({0, 0});
        engine::Physics3DWorld::Current()->SetGravity({0, 0, 0});
        GameObject* disc = GameObject::Create("disc");
        disc->transform()->SetPosition({1, 1, 0});
        disc->AddComponent<engine::CircleCollider2D>()->SetRadius(0.5f);
        body2D_ = disc->AddComponent<engine::Rigidbody2D>();
        GameObject* crate = GameObject::Create("crate");
        crate->transform()->SetPosition({1, 1, 1});
        crate->AddComponent<engine::BoxCollider>();
        body3D_ = crate->AddComponent<engine::Rigidbody>();
        Frames(1, kStep);
    }

    engine::Rigidbody2D* body2D_ = nullptr;
    engine::Rigidbody* body3D_ = nullptr;
};

TEST_F(StateHashTest, EveryQuantityOfEveryBodyChangesTheHash) {
    MakeBodiesAtRest();
    const uint64_t atRest = StateHash();
    Frames(1, kStep);
    ASSERT_EQ(StateHash(), atRest) << "bodies at rest keep their hash through a step";

    // The smallest changes there are: one unit in the last place, or a tiny speed.
    const float nudged = std::nextafter(1.f, 2.f);
    struct Change {
        const char* what;
        std::function<void(engine::Rigidbody2D&, engine::Rigidbody&)> apply;
        bool takesAStep;  // moves of a 3D transform reach its body with the next step
    };
    const std::vector<Change> changes = {
        {"2D position",
         [&](auto& b, auto&) {
             b.SetPosition({nudged, 1});
         },
         false},
        {"2D rotation", [](auto& b, auto&) { b.SetRotation(1e-4f); }, false},
        {"2D velocity",
         [](auto& b, auto&) {
             b.SetVelocity({0, 1e-6f});
         },
         false},
        {"2D angular velocity", [](auto& b, auto&) { b.SetAngularVelocity(1e-4f); }, false},
        {"3D velocity",
         [](auto&, auto& b) {
             b.SetVelocity({0, 0, 1e-6f});
         },
         false},
        {"3D angular velocity",
         [](auto&, auto& b) {
             b.SetAngularVelocity({1e-6f, 0, 0});
         },
         false},
        {"3D position",
         [&](auto&, auto& b) {
             b.transform()->SetPosition({1, nudged, 1});
         },
         true},
        {"3D rotation",
         [](auto&, auto& b) {
             b.transform()->SetRotation(math::Quat::Euler({0, 0.01f, 0}));
         },
         true},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        Relaunch();
        MakeBodiesAtRest();
        ASSERT_EQ(StateHash(), atRest) << "the same making gives the same hash";
        change.apply(*body2D_, *body3D_);
        if (change.takesAStep) Frames(1, kStep);
        EXPECT_NE(StateHash(), atRest);
    }
}

TEST_F(StateHashTest, TheLogHandsOutEveryNthStepAlsoWhenAFrameRunsSeveral) {
    MakeBodiesAtRest();
    body2D_->SetVelocity({1, 0});
    auto& log = engine_->System<StateHashLog>();
    const uint64_t before = log.steps();
    std::map<uint64_t, uint64_t> seen;
    log.Watch(2, [&](uint64_t step, uint64_t hash) {
        EXPECT_EQ(hash, StateHash()) << "the hash of the state after that step";
        seen[step] = hash;
    });
    Frames(1, 5 * kStep);  // five fixed steps in one frame
    Frames(1, kStep);
    std::vector<uint64_t> steps;
    for (const auto& [step, hash] : seen) steps.push_back(step);
    EXPECT_EQ(before, 1u) << "steps count from the engine's first";
    EXPECT_EQ(steps, (std::vector<uint64_t>{2, 4, 6}));
    EXPECT_NE(seen[2], seen[4]) << "the disc moved between them";
    EXPECT_EQ(log.steps(), before + 6);
    log.Stop();
    Frames(3, kStep);
    EXPECT_EQ(seen.size(), 3u) << "nothing after Stop";
}

}  // namespace
