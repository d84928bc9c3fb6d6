// Bodies of one collider behave alike whether Bullet holds the shape in a compound of one or
// the shape itself (the physics settings choose): they rest, balance and report contacts the same.
#include <fstream>

#include "Physics3DFixture.h"
#include "platform/physics3d/BoxCollider.h"
#include "platform/physics3d/SphereCollider.h"
#include "support/TempFolder.h"

using namespace physics3d_test;

namespace {

// An engine whose assets folder holds only physics settings, with single-shape bodies on or off.
class SingleShapeBodies : public testing::TestWithParam<bool> {
protected:
    SingleShapeBodies() {
        engine::Log::SetConsoleEnabled(false);
        std::filesystem::create_directories(assets_.path() / "settings");
        std::ofstream(assets_.path() / "settings" / "physics.json")
            << R"({"singleShapeBodies3D": )" << (GetParam() ? "true" : "false") << "}";
        engine::EngineOptions options;
        options.assetsRoot = assets_.path();
        options.headless = true;
        engine_ = std::make_unique<engine::Engine>(options);
    }
    ~SingleShapeBodies() override {
        engine_.reset();
        engine::Log::SetConsoleEnabled(true);
    }
    void Steps(int n) { engine_->RunFrames(n, kStep); }
    static GameObject* Object(const std::string& name, Vec3 at) {
        GameObject* o = GameObject::Create(name);
        o->transform()->SetPosition(at);
        return o;
    }
    static void Floor() {
        Object("floor", {0, -0.5f, 0})->AddComponent<engine::BoxCollider>()->SetSize({20, 1, 20});
    }

    testing_support::TempFolder assets_;
    engine::LogCapture log_;
    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace

TEST_P(SingleShapeBodies, ACrateFallsRestsOnTheFloorAndSaysWhichColliderItTouched) {
    Floor();
    GameObject* crate = Object("crate", {0, 2, 0});
    auto* box = crate->AddComponent<engine::BoxCollider>();
    crate->AddComponent<engine::Rigidbody>();
    auto* contacts = crate->AddComponent<ContactLog>();
    Steps(150);
    EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.02f);
    EXPECT_NEAR(crate->GetComponent<engine::Rigidbody>()->velocity().Length(), 0, 0.01f);
    ASSERT_GE(contacts->Count("enter"), 1);
    EXPECT_EQ(contacts->entries.front().other, "floor");
    EXPECT_EQ(contacts->entries.front().ownCollider, box);
    EXPECT_EQ(log_.Count(engine::LogLevel::Warning), 0) << log_.Dump();
}

// A beam lying off its object's origin: the body balances about the beam, not the origin.
TEST_P(SingleShapeBodies, AnOffCentreShapeIsTheBodysCentreOfMassAndItLandsLevel) {
    Floor();
    GameObject* log = Object("log", {0, 2, 0});
    auto* beam = log->AddComponent<engine::BoxCollider>();
    beam->SetSize({2, 0.4f, 0.4f});
    beam->SetCenter({1, 0, 0});
    auto* rb = log->AddComponent<engine::Rigidbody>();
    Steps(1);
    EXPECT_NEAR(rb->centerOfMass().x, 1, 1e-4f);
    EXPECT_NEAR(rb->worldCenterOfMass().x, 1, 1e-3f);
    Steps(150);
    EXPECT_NEAR(log->transform()->position().y, 0.2f, 0.02f) << "lying on the floor";
    EXPECT_NEAR(log->transform()->position().x, 0, 0.02f) << "it fell straight, without a turn";
    EXPECT_NEAR(Vec3::Angle(log->transform()->right(), Vec3::Right()), 0, 1.f);
}

TEST_P(SingleShapeBodies, TwoCollidersOnOneBodyStillMakeOneBody) {
    Floor();
    GameObject* dumbbell = Object("dumbbell", {0, 2, 0});
    dumbbell->AddComponent<engine::Rigidbody>();
    for (float x : {-1.f, 1.f}) {
        GameObject* end = GameObject::Create("end", dumbbell->transform());
        end->transform()->SetLocalPosition({x, 0, 0});
        end->AddComponent<engine::SphereCollider>()->SetRadius(0.3f);
    }
    Steps(150);
    EXPECT_NEAR(dumbbell->transform()->position().y, 0.3f, 0.02f) << "resting on both ends";
}

// A block moved along its body, then resized: balls dropped afterwards land on it where it is
// and as big as it is now, and fall past where it was.
TEST_P(SingleShapeBodies, AColliderMovedOrResizedOnItsBodyIsWhereItWasPut) {
    Floor();
    GameObject* holder = Object("holder", {0, 0, 0});
    holder->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    GameObject* block = GameObject::Create("block", holder->transform());
    block->transform()->SetLocalPosition({0, 0.5f, 0});
    block->AddComponent<engine::BoxCollider>()->SetSize({1, 1, 1});
    Steps(1);
    block->transform()->SetLocalPosition({3, 0.5f, 0});
    Steps(1);
    auto drop = [](const char* name, float x) {
        GameObject* ball = Object(name, {x, 3, 0});
        ball->AddComponent<engine::SphereCollider>()->SetRadius(0.25f);
        ball->AddComponent<engine::Rigidbody>();
        return ball;
    };
    GameObject* onBlock = drop("onBlock", 3);
    GameObject* whereItWas = drop("whereItWas", 0);
    Steps(150);
    EXPECT_NEAR(onBlock->transform()->position().y, 1.25f, 0.02f) << "on the moved block";
    EXPECT_NEAR(whereItWas->transform()->position().y, 0.25f, 0.02f) << "on the floor";

    block->transform()->SetLocalScale({1, 2, 1});  // now 2 high about its middle: top at 1.5
    Steps(150);
    EXPECT_NEAR(onBlock->transform()->position().y, 1.75f, 0.02f) << "lifted by the taller block";
    EXPECT_EQ(log_.Count(engine::LogLevel::Warning), 0) << log_.Dump();
}

INSTANTIATE_TEST_SUITE_P(CompoundOrShape, SingleShapeBodies, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& param) {
                             return param.param ? "TheShapeItself" : "ACompoundOfOne";
                         });
