#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "balls/BallBase.h"
#include "gimmicks/GimmickBase.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/physics2d/CircleCollider2D.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "support/EngineFixture.h"
#include "support/PlayCounter.h"

namespace gimmick_test {

/// A ball that writes down every push it is given before taking it.
class CountingBall : public Ball_Normal {
public:
    void AddForce(math::Vec3 force, engine::ForceMode2D mode) override {
        pushes.push_back(force);
        Ball_Normal::AddForce(force, mode);
    }
    std::vector<math::Vec3> pushes;
};

/// Stands in for the gimmick manager: forwards the frame step to one gimmick.
class FrameDriver : public engine::Component {
public:
    engine::Ref<GimmickBase> gimmick;
    void Update() override {
        if (GimmickBase* g = gimmick.get()) g->ManualUpdate();
    }
};

/// Gimmicks and balls in a real 2D world, one physics step per frame.
class GimmickTest : public testing_support::EngineTest {
protected:
    static constexpr float kStep = 0.02f;

    GimmickTest() {
        engine_->System<engine::AudioSystem>().UseBackend(
            std::make_unique<testing_support::PlayCounter>(sounds_));
    }
    ~GimmickTest() override { engine_.reset(); }  // the backend writes into sounds_ at shutdown

    CountingBall* AddBall(math::Vec3 at, float radius = 0.25f) {
        engine::GameObject* o = engine::GameObject::Create(fmt::format("Ball{}", ballCount_++));
        o->transform()->SetPosition(at);
        o->AddComponent<engine::Rigidbody2D>();
        o->AddComponent<engine::CircleCollider2D>()->SetRadius(radius);
        auto* ball = o->AddComponent<CountingBall>();
        ball->ManualStart();
        return ball;
    }
    /// Something that moves and collides but is no ball.
    engine::GameObject* AddRock(math::Vec3 at) {
        engine::GameObject* o = engine::GameObject::Create("Rock");
        o->transform()->SetPosition(at);
        o->AddComponent<engine::Rigidbody2D>();
        o->AddComponent<engine::CircleCollider2D>()->SetRadius(0.25f);
        return o;
    }
    void Drive(GimmickBase* gimmick) {
        engine::GameObject::Create("Driver")->AddComponent<FrameDriver>()->gimmick = gimmick;
    }
    void Steps(int n) { Frames(n, kStep); }
    bool StepUntil(const std::function<bool()>& done, int maxSteps = 200) {
        for (int i = 0; i < maxSteps && !done(); ++i) Steps(1);
        return done();
    }

    std::vector<std::string> sounds_;
    int ballCount_ = 0;
};

}  // namespace gimmick_test
