// The shipped characters, pinned the way levels pin them: they load without a word, hang still
// from two to four pins, swing from one without flying apart, shake visibly when their chest is
// pushed as a hit pushes it, and their outline points always make a polygon that does not cross
// itself.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "humans/ColliderPointSender.h"
#include "humans/HumanBase.h"
#include "platform/physics2d/PolygonPieces.h"
#include "platform/physics3d/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/resources/Resources.h"
#include "platform/serialize/Instantiate.h"
#include "platform/serialize/ObjectTemplate.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Turns each case into a JSON stage holding one character with fixed joints on the named bones,
// then steps the simulation and measures how the ragdoll behaves. Place fills who_ and bodies_,
// which the measuring helpers read, so it has to run before them. Stillness is judged by the
// fastest body, staying together by the distance from where the chest was at a chosen moment, and
// the outline by rebuilding its polygon from the bone points. Crossings and Speeds only feed
// failure messages.
struct PinCase {
    const char* character;
    std::vector<std::string> pins;  // bones held by a fixed joint to the world
};

// Where each pinnable bone is held: the hand, the foot, the neck.
std::string AnchorOf(const std::string& bone) {
    // Matches part of the name, so LeftLowerArm and RightLowerArm share one anchor; a name with
    // neither part, such as Head, falls through to the last value.
    if (bone.find("Arm") != std::string::npos) return "[0, 0.45, 0]";
    if (bone.find("Leg") != std::string::npos) return "[0, -0.408, 0]";
    return "[0, -0.645, 0]";
}

// For Carl held by LeftLowerArm the overrides read "LeftLowerArm": {"components": [{"type":
// "FixedJoint", "anchor": [0, 0.45, 0]}]}. The comma goes in only ahead of the second and later
// pins, which keeps the JSON valid for one pin as for four.
std::string PinnedCharacter(const PinCase& c) {
    std::string overrides;
    for (const std::string& bone : c.pins) {
        if (!overrides.empty()) overrides += ",";
        overrides += "\"" + bone + R"(": {"components": [{"type": "FixedJoint", "anchor": )" +
                     AnchorOf(bone) + "}]}";
    }
    // The child is named "Who" whichever character it is, because Place looks it up by that name.
    return std::string(R"({"name": "Stage", "children": [{"template": "characters/)") +
           c.character + R"(.json", "name": "Who", "overrides": {)" + overrides + "}}]}";
}

class Characters : public testing_support::EngineTest, public testing::WithParamInterface<PinCase> {
protected:
    Characters() {
        // The stage refers to its character by a path under this root, so the root is set before a
        // test can call Place.
        Resources::SetRoot(GAME_SOURCE_ASSETS);
        GameObject* eye = GameObject::Create("Camera");
        eye->transform()->SetPosition({0, 0.4f, -20});
        eye->AddComponent<Camera>();
    }
    void Place(const PinCase& c) {
        auto tpl = ObjectTemplate::FromJson(Json::parse(PinnedCharacter(c)), "test/stage.json");
        ASSERT_NE(tpl, nullptr);
        stage_ = Instantiate(*tpl, {0, 0, 0}, Quat::Identity());
        who_ = stage_->transform()->Find("Who")->gameObject();
        who_->GetComponentsInChildren(bodies_);
        // The ragdoll's own bodies; the kinematic depth guards only hold it near its plane.
        std::erase_if(bodies_, [](const Rigidbody* b) { return b->isKinematic(); });
    }
    // Only linear velocity counts, so a body turning on the spot reads as still.
    float FastestBody() const {
        float fastest = 0;
        for (Rigidbody* b : bodies_) fastest = std::max(fastest, b->velocity().Length());
        return fastest;
    }
    std::string Speeds() const {
        std::string out;
        for (Rigidbody* b : bodies_)
            out += b->gameObject()->name() + " " + std::to_string(b->velocity().Length()) + "; ";
        return out;
    }
    // The centre is a fixed point the caller took earlier, not the chest's present place, so a
    // ragdoll drifting away as a whole is noticed too.
    float FarthestFrom(math::Vec3 centre) const {
        float farthest = 0;
        for (Rigidbody* b : bodies_)
            farthest = std::max(farthest, (b->transform()->position() - centre).Length());
        return farthest;
    }
    // The outline as the 2D collider would get it: every outline point where its bone's point is.
    std::vector<math::Vec2> OutlineNow() const {
        // The order of the Outline children is the order of the polygon, so the outer loop follows
        // them and looks up each sender by name: child X takes the sender on Point_X. A point
        // without a sender is left out and shortens the path, which the count of 27 in the hanging
        // test catches.
        std::vector<ColliderPointSender*> senders;
        who_->GetComponentsInChildren(senders);
        Transform* outline = who_->transform()->Find("Outline");
        std::vector<math::Vec2> path;
        for (int i = 0; i < outline->childCount(); ++i) {
            const std::string& point = outline->GetChild(i)->gameObject()->name();
            for (ColliderPointSender* s : senders)
                if (s->gameObject()->name() == "Point_" + point)
                    path.push_back(s->transform()->position().xy());
        }
        return path;
    }
    // Which outline edges cross, by the names of the points they start at.
    std::string Crossings() const {
        std::vector<math::Vec2> path = OutlineNow();
        Transform* outline = who_->transform()->Find("Outline");
        // The sign of the cross product tells on which side of the line a-b the point c lies. With
        // a (0,0) and b (2,0), c (1,1) gives 2 and true, while c (1,-1) gives -2 and false; a
        // point exactly on the line also gives false.
        auto side = [](math::Vec2 a, math::Vec2 b, math::Vec2 c) {
            return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) > 0;
        };
        std::string out;
        size_t n = path.size();
        // Edge i runs from point i to the next, wrapping at the end. The inner loop starts at i +
        // 2 because neighbouring edges share a point and would not be a real crossing.
        for (size_t i = 0; i < n; ++i)
            for (size_t j = i + 2; j < n; ++j) {
                // The last edge ends at point 0, where the first one starts, so these two are
                // neighbours as well: with 27 points, edges 0 and 26.
                if (i == 0 && j == n - 1) continue;
                math::Vec2 a = path[i], b = path[(i + 1) % n], c = path[j], d = path[(j + 1) % n];
                // Two edges cross when the ends of each lie on opposite sides of the other; one of
                // the two checks alone would also accept edges that miss each other.
                if (side(a, b, c) != side(a, b, d) && side(c, d, a) != side(c, d, b))
                    out += outline->GetChild(static_cast<int>(i))->gameObject()->name() + " x " +
                           outline->GetChild(static_cast<int>(j))->gameObject()->name() + "; ";
            }
        return out;
    }
    // Sixty frames of this length make one simulated second, so the frame counts below read as
    // time: 180 is three seconds.
    static constexpr float kStep = 1.f / 60.f;
    GameObject* stage_ = nullptr;
    GameObject* who_ = nullptr;
    std::vector<Rigidbody*> bodies_;
};

TEST_P(Characters, HangStillFromTheirPinsAndKeepASimpleOutline) {
    Place(GetParam());
    // Three bodies for the trunk and head plus four limbs of two make 11; Place has already
    // dropped the kinematic guards from the count.
    ASSERT_EQ(bodies_.size(), 11u) << "head, chest, hips and two bones per limb";
    EXPECT_EQ(OutlineNow().size(), 27u) << "one bone point for every outline point";
    EXPECT_EQ(CheckPolygonPath(OutlineNow()), PathProblem::None) << "at rest";
    math::Vec3 centre = who_->transform()->Find("Chest")->position();
    // Standing on its feet alone, a figure swings its free arms for a good while yet.
    const auto& pins = GetParam().pins;
    // Needs two pins with at least one on an arm: Bob by both hands qualifies, while BigGuy by
    // both legs and Carl by one hand do not and skip the settling checks.
    bool steady = pins.size() >= 2 && std::any_of(pins.begin(), pins.end(), [](const auto& p) {
                      return p.find("Arm") != std::string::npos;
                  });
    for (int second = 0; second < 6; ++second) {
        Frames(60, kStep);
        EXPECT_LT(FarthestFrom(centre), 5.f) << "nothing flies off, second " << second;
        EXPECT_EQ(CheckPolygonPath(OutlineNow()), PathProblem::None)
            << "second " << second << ": " << Crossings();
    }
    if (steady) {
        EXPECT_LT(FastestBody(), 0.05f) << "it has settled: " << Speeds();
        EXPECT_LT(FarthestFrom(centre), 3.f);
    }
    EXPECT_EQ(log_.Count(LogLevel::Warning) + log_.Count(LogLevel::Error), 0) << log_.Dump();
}

// Held at two or more points, so that it comes to rest.
class SteadyCharacters : public Characters {};

TEST_P(SteadyCharacters, AHitShakesTheChestVisiblyAndItSettlesAgain) {
    Place(GetParam());
    Frames(180, kStep);
    auto* human = who_->GetComponent<HumanBase>();
    ASSERT_NE(human, nullptr);
    Transform* chest = who_->transform()->Find("Chest");
    auto* chestBody = chest->GetComponent<Rigidbody>();
    // Taken after three seconds of hanging, so the distances below measure the shake and not the
    // first sag onto the pins.
    math::Vec3 rest = chest->position();
    // The character's own chest shake: impulses in the chest's axes, falling frame by frame.
    float force = human->chestShakeForce;
    int frames = human->chestShakeFrameTime;
    float moved = 0;
    for (int j = 0; j < frames; ++j) {
        // With 10 frames, k runs 5, 4.5 and so on down to 0.5. The sign flips x and y every frame,
        // while the z part keeps pushing the same way.
        float k = static_cast<float>(frames - j) * 0.5f;
        float sign = j % 2 ? -1.f : 1.f;
        chestBody->AddRelativeForce(math::Vec3{sign, 0.5f * sign, 0.3f} * (k * force),
                                    ForceMode::Impulse);
        Frames(1, kStep);
        moved = std::max(moved, (chest->position() - rest).Length());
        EXPECT_EQ(CheckPolygonPath(OutlineNow()), PathProblem::None) << j << ": " << Crossings();
    }
    // The chest can still be travelling after the last impulse, so the peak is tracked for another
    // half second before it is judged.
    for (int i = 0; i < 30; ++i) {
        Frames(1, kStep);
        moved = std::max(moved, (chest->position() - rest).Length());
    }
    EXPECT_GT(moved, 0.08f) << "the shake shows";
    EXPECT_LT(moved, 1.0f) << "without tearing the body about";
    Frames(360, kStep);
    EXPECT_LT(FastestBody(), 0.05f);
    EXPECT_LT((chest->position() - rest).Length(), 0.2f) << "back about where it hung";
    EXPECT_EQ(CheckPolygonPath(OutlineNow()), PathProblem::None) << Crossings();
}

// Bob by both hands becomes Bob_LeftLowerArm_RightLowerArm. GoogleTest needs these names unique
// within an instantiation, so a list must not repeat a character with the same pins in the same
// order.
std::string CaseName(const testing::TestParamInfo<PinCase>& param) {
    std::string name = param.param.character;
    for (const std::string& pin : param.param.pins) name += "_" + pin;
    return name;
}

const PinCase kTwoHands[] = {{"Bob", {"LeftLowerArm", "RightLowerArm"}},
                             {"Carl", {"LeftLowerArm", "RightLowerArm"}},
                             {"Doug", {"LeftLowerArm", "RightLowerArm"}}};
const PinCase kMorePins[] = {
    {"Bob", {"LeftLowerArm", "RightLowerArm", "LeftLowerLeg", "RightLowerLeg"}},
    {"Doug", {"LeftLowerArm", "RightLowerArm", "LeftLowerLeg"}}};
// Kept out of SteadyCharacters, whose tests expect the figure to come to rest.
const PinCase kOnePin[] = {{"Carl", {"LeftLowerArm"}}, {"Doug", {"Head"}}};
// The kinds with faces of their own, pinned the way their levels pin them.
const PinCase kOwnFaces[] = {
    {"CatGirl", {"LeftLowerArm", "RightLowerArm"}},
    {"StickMan01", {"LeftLowerArm", "RightLowerArm", "LeftLowerLeg", "RightLowerLeg"}},
    {"BigGuy", {"LeftLowerLeg", "RightLowerLeg"}},
    {"Woman01", {"LeftLowerLeg", "RightLowerLeg"}}};

// What the face shows now: the weight of each blend shape.
std::vector<float> FaceWeights(GameObject* who) {
    // Weights come back in blend shape order, so callers can index them by shape: 0 for looking at
    // a ball, 1 for damage, 2 for celebrating.
    auto* face = who->transform()->Find("Head/Visual/Face")->GetComponent<SkinnedMeshRenderer>();
    std::vector<float> weights;
    for (int i = 0; i < face->blendShapeCount(); ++i)
        weights.push_back(face->GetBlendShapeWeight(i));
    return weights;
}

TEST_P(SteadyCharacters, ReactWithTheirFacesAndKeepTogetherThroughHitsAndCelebrations) {
    Place(GetParam());
    auto* human = who_->GetComponent<HumanBase>();
    ASSERT_NE(human, nullptr);
    Frames(120, kStep);
    human->ManualStart();
    EXPECT_EQ(human->ColliderPointSenders().size(), 27u);
    math::Vec3 centre = who_->transform()->Find("Chest")->position();
    // The member function pointer lets one loop run both reactions through the same checks.
    struct Reaction {
        const char* name;
        void (HumanBase::*start)();
        int shape;  // the blend shape the pose turns fully on
    };
    // A ball in front and to the side: the head turns its face (its forward axis) towards it.
    Transform* head = who_->transform()->Find("Head");
    math::Vec3 ball = head->position() + math::Vec3{1.5f, -1, -0.8f};
    human->HeadLookAt(ball);
    Frames(1, kStep);
    EXPECT_EQ(FaceWeights(who_)[0], 100.f) << "eyes wide";
    // The direction is worked out afresh because the head may have moved during the frame. The dot
    // product of two unit vectors is the cosine of the angle between them, so 0.95 allows about 18
    // degrees.
    math::Vec3 toBall = (ball - head->position()).Normalized();
    EXPECT_GT(
        head->forward().x * toBall.x + head->forward().y * toBall.y + head->forward().z * toBall.z,
        0.95f)
        << "the face looks at the ball";
    // HeadLookAt is not called again, so two seconds later the look must have ended by itself.
    // Comparing with eight zeros also fixes the number of blend shapes.
    Frames(120, kStep);
    EXPECT_EQ(FaceWeights(who_), std::vector<float>(8, 0.f));
    EXPECT_LT(head->forward().z, -0.8f) << "the face turns back towards the camera";
    const Reaction reactions[] = {{"damaged", &HumanBase::DamagedReaction, 1},
                                  {"celebrate", &HumanBase::CelebrateReaction, 2}};
    for (const Reaction& r : reactions) {
        SCOPED_TRACE(r.name);
        (human->*r.start)();
        Frames(1, kStep);
        EXPECT_EQ(FaceWeights(who_)[static_cast<size_t>(r.shape)], 100.f);
        for (int i = 0; i < 150; ++i) {
            Frames(1, kStep);
            // Stops the test at the first frame a body flies off, while a crossed outline is only
            // recorded and the loop goes on.
            ASSERT_LT(FarthestFrom(centre), 5.f) << "frame " << i;
            EXPECT_EQ(CheckPolygonPath(OutlineNow()), PathProblem::None)
                << "frame " << i << ": " << Crossings();
        }
        // Five more seconds bring face and body back to rest, so the celebration starts from the
        // same state as the damage reaction did.
        Frames(300, kStep);
        EXPECT_EQ(FaceWeights(who_), std::vector<float>(8, 0.f)) << "back to its idle face";
        EXPECT_LT(FastestBody(), 0.05f) << Speeds();
        EXPECT_LT(FarthestFrom(centre), 3.f);
    }
    EXPECT_EQ(log_.Count(LogLevel::Warning) + log_.Count(LogLevel::Error), 0) << log_.Dump();
}

// The hanging test runs on all four lists, 11 cases in all. The two SteadyCharacters tests run
// only on the two-hand and more-pin lists, five cases each.
INSTANTIATE_TEST_SUITE_P(TwoHands, Characters, testing::ValuesIn(kTwoHands), CaseName);
INSTANTIATE_TEST_SUITE_P(MorePins, Characters, testing::ValuesIn(kMorePins), CaseName);
INSTANTIATE_TEST_SUITE_P(OnePin, Characters, testing::ValuesIn(kOnePin), CaseName);
INSTANTIATE_TEST_SUITE_P(OwnFaces, Characters, testing::ValuesIn(kOwnFaces), CaseName);
INSTANTIATE_TEST_SUITE_P(TwoHands, SteadyCharacters, testing::ValuesIn(kTwoHands), CaseName);
INSTANTIATE_TEST_SUITE_P(MorePins, SteadyCharacters, testing::ValuesIn(kMorePins), CaseName);

}  // namespace
