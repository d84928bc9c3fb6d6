/*
 * Checks how a checkpoint drifts: it starts on the rim of a circle around its start position,
 * heads for the midpoint between the player and the next checkpoint, and keeps its own height. The
 * fixture builds a small course from JSON, and each test then steps frames and compares positions.
 * Build must run before the pointers to the course and its checkpoints are used.
 */
#include "prototype/CheckPointMovement.h"

#include <cmath>

#include <nlohmann/json.hpp>
#include <string>

#include "platform/serialize/Instantiate.h"
#include "platform/serialize/ObjectTemplate.h"
#include "support/EngineFixture.h"

using namespace engine;
using GuidanceLine::CheckPointMovement;

namespace {

// Distance with height left out, because the circle lies in the x-z plane while the player and the
// checkpoints stand at different heights.
float Horizontal(Vec3 a, Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

/// A player and two checkpoints, A followed by B, made in the order the test asks for: the
/// engine starts components in the order they were made.
class Drift : public testing_support::EngineTest {
protected:
    void Build(bool nextFirst, float radius = 1, float speed = 1) {
        std::string fields = R"("player": "Player", "radius": )" + std::to_string(radius) +
                             R"(, "moveSpeed": )" + std::to_string(speed);
        // Only A names a next checkpoint, so only A has somewhere to drift; B is the last of the
        // course.
        std::string a = R"({"name": "A", "position": [0, 2, 0], "components": [
            {"type": "GuidanceLine::CheckPointMovement", "nextCheckPoint": "B", )" +
                        fields + "}]}";
        std::string b = R"({"name": "B", "position": [4, 3, 10], "components": [
            {"type": "GuidanceLine::CheckPointMovement", )" +
                        fields + "}]}";
        // The order of the children decides which checkpoint is made, and so started, first.
        std::string json = R"({"name": "Course", "children": [
            {"name": "Player", "position": [-6, 1, 0]}, )" +
                           (nextFirst ? b + ", " + a : a + ", " + b) + "]}";
        course_ = Instantiate(*ObjectTemplate::FromJson(Json::parse(json), "test/drift.json"));
        a_ = course_->transform()->Find("A")->gameObject()->GetComponent<CheckPointMovement>();
        b_ = course_->transform()->Find("B")->gameObject()->GetComponent<CheckPointMovement>();
    }
    Transform* PlayerAt() const { return course_->transform()->Find("Player"); }

    GameObject* course_ = nullptr;
    CheckPointMovement* a_ = nullptr;
    CheckPointMovement* b_ = nullptr;
};

}  // namespace

TEST_F(Drift, StartsOnTheRimTowardsTheMidpointAtItsOwnHeight) {
    Build(false);
    // A frame of zero length starts the components without giving them time to drift.
    Frames(1, 0);
    EXPECT_EQ(a_->GetStartPosition(), (Vec3{0, 2, 0}));
    // Midpoint of the player (-6, 1, 0) and B's start (4, 3, 10): (-1, 2, 5).
    EXPECT_EQ(a_->Midpoint(), (Vec3{-1, 2, 5}));
    Vec3 p = a_->transform()->position();
    EXPECT_FLOAT_EQ(p.y, 2);
    EXPECT_NEAR(Horizontal(p, {0, 2, 0}), 1, 1e-5f);
    // Towards the midpoint: along (-1, 5) in the horizontal plane.
    EXPECT_NEAR(p.x * 5 - p.z * -1, 0, 1e-4f);
    EXPECT_LT(p.x, 0);
}

TEST_F(Drift, DriftsInsideItsCircleByItsSpeedAtItsHeight) {
    // The midpoint is about 5.1 units from A's start, well inside the radius of 10.
    Build(false, 10, 1);  // the start puts it on the rim, past the midpoint: it comes back
    Frames(1, 0);
    Vec3 before = a_->transform()->position();
    Frames(1, 0.1f);
    Vec3 after = a_->transform()->position();
    EXPECT_FLOAT_EQ(after.y, 2);
    // Speed 1 for 0.1 seconds covers 0.1 units.
    EXPECT_NEAR(Horizontal(before, after), 0.1f, 1e-4f);
    EXPECT_LT(Horizontal(after, a_->Midpoint()), Horizontal(before, a_->Midpoint()));
}

class DriftOrder : public Drift, public testing::WithParamInterface<bool> {};
INSTANTIATE_TEST_SUITE_P(StartOrders, DriftOrder, testing::Bool(),
                         [](const auto& test) { return test.param ? "NextFirst" : "NextLast"; });

TEST_P(DriftOrder, PushedPastItsCircleItStaysOnTheRimAtItsStartHeight) {
    Build(GetParam());
    Frames(1, 0);
    EXPECT_EQ(b_->GetStartPosition(), (Vec3{4, 3, 10}));
    // This must hold in both orders. If B's start still read as zero when A needed it, the
    // midpoint would be (-3, 0.5, 0).
    EXPECT_EQ(a_->Midpoint(), (Vec3{-1, 2, 5})) << "B's start was known when A started";
    // Halfway from here to B is (-18, 6, -10), more than 20 units from A in the plane and at
    // another height, so both the rim and the height are put to the test.
    PlayerAt()->SetPosition({-40, 9, -30});
    for (int frame = 0; frame < 200; ++frame) {
        Frames(1, 1.f / 30);
        Vec3 p = a_->transform()->position();
        ASSERT_FLOAT_EQ(p.y, 2);
        ASSERT_LE(Horizontal(p, a_->GetStartPosition()), 1 + 1e-5f);
    }
    EXPECT_NEAR(Horizontal(a_->transform()->position(), a_->GetStartPosition()), 1, 1e-4f);
}

TEST_F(Drift, TheLastCheckpointHoldsStillAndADisabledOneGoesBackToItsStart) {
    Build(false);
    Frames(1, 0);
    Vec3 lastAfterStart = b_->transform()->position();
    Frames(30, 1.f / 30);
    EXPECT_EQ(b_->transform()->position(), lastAfterStart) << "no next checkpoint: no drift";
    // A has drifted for a second by now. No frame runs before the check, so disabling must itself
    // put it back.
    a_->SetEnabled(false);
    EXPECT_EQ(a_->transform()->position(), a_->GetStartPosition());
}

TEST_F(Drift, WithoutAPlayerItWarnsNamingItselfAndStaysPut) {
    auto tpl = ObjectTemplate::FromJson(Json::parse(R"({"name": "Lonely", "position": [1, 2, 3],
        "components": [{"type": "GuidanceLine::CheckPointMovement"}]})"),
                                        "test/lonely.json");
    GameObject* lonely = Instantiate(*tpl);
    Frames(10);
    // Ten frames and a count of one: the warning is not repeated each frame.
    EXPECT_EQ(log_.Count(LogLevel::Warning, "CheckPointMovement \"Lonely\": no player"), 1)
        << log_.Dump();
    EXPECT_EQ(lonely->transform()->position(), (Vec3{1, 2, 3}));
}
