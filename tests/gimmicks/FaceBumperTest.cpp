// The face bumper in a real 2D world, from the shipped template: balls fall onto it, it counts
// the hits, grows, changes colour, plays its shock, despairs, bursts, and looks at balls nearby.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "gimmicks/FaceBumper.h"
#include "gimmicks/GimmickFixture.h"
#include "gimmicks/GimmickManager.h"
#include "gimmicks/NormalBumper.h"
#include "platform/physics2d/CircleCollider2D.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/serialize/Instantiate.h"
#include "platform/serialize/ObjectTemplate.h"

using namespace engine;
using gimmick_test::CountingBall;
using Type = Face::ExpressionType;

namespace {

// Straight in front of the playfield, which lies at z = 0. A bumper with no ball in reach faces
// this point, so the tests measure its resting direction against it.
constexpr Vec3 kCamera{0, 0, -20};

// The two colours a bumper should have at some damage. Emission is the resting glow, which the
// material itself leaves for a while during a blink.
struct Look {
    ColorRGBA base, emission;
};

// Compares channel by channel with a small tolerance, since the blend and the 1.1 factor both
// leave float rounding that an exact comparison would trip over.
void ExpectColor(ColorRGBA actual, ColorRGBA expected, const char* what) {
    EXPECT_NEAR(actual.r, expected.r, 1e-5f) << what;
    EXPECT_NEAR(actual.g, expected.g, 1e-5f) << what;
    EXPECT_NEAR(actual.b, expected.b, 1e-5f) << what;
    EXPECT_NEAR(actual.a, expected.a, 1e-5f) << what;
}

// Guards the tests where the maximum damage is zero or less: a damage fraction computed as 0 / 0
// would be NaN and spread into every channel blended with it.
bool Finite(ColorRGBA c) {
    return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a);
}

// A ball that notes where a transform stood when the ball was kicked, inside the hit itself.
class WitnessBall : public CountingBall {
public:
    // Held as a Ref and checked at each kick, so a ball that outlives the bumper leaves `seen` as
    // it was.
    Ref<Transform> watched;
    Vec3 seen;
    // The position is read before the push is recorded. A test that waits for `pushes` to fill
    // therefore finds `seen` already set, and it holds the bumper's place at the kick rather than
    // at the end of the frame, when a tremble may have moved it.
    void AddForce(Vec3 force, ForceMode2D mode) override {
        if (Transform* t = watched.get()) seen = t->position();
        CountingBall::AddForce(force, mode);
    }
};

// Shared set-up for the tests below: a camera, one bumper placed from its template, balls to throw
// at it, and the expected look for a given damage. A test normally calls Place, drops a ball,
// waits until that ball has a push, and then reads the bumper's state in the same step.
class FaceBumpers : public gimmick_test::GimmickTest {
protected:
    // The camera is made before any bumper, so there is something to face from the bumper's first
    // frame on.
    FaceBumpers() {
        GameObject* eye = GameObject::Create("Camera");
        eye->transform()->SetPosition(kCamera);
        eye->AddComponent<Camera>();
    }

    // The shipped bumper under a "Gimmicks" object, with `settings` (JSON members) on its
    // FaceBumper, started and driven every frame.
    FaceBumper* Place(const std::string& settings = "", Vec3 at = {0, 0, 0}) {
        // The comma is added only when there are settings, as a trailing one would not be valid
        // JSON. With "damageCount": 3 the component becomes {"type": "FaceBumper", "damageCount":
        // 3}. The doubled braces below are fmt's way to write single ones.
        std::string overrides = settings.empty() ? "" : ", " + settings;
        std::string json = fmt::format(
            R"({{"name": "Gimmicks", "children": [{{"template": "templates/FaceBumper.json",
                "name": "FaceBumper", "position": [{}, {}, {}],
                "components": [{{"type": "FaceBumper"{}}}]}}]}})",
            at.x, at.y, at.z, overrides);
        // The template stays in `templates_` for the rest of the test. `gimmicks_` follows the
        // latest call only, so a test that places a second bumper must destroy the first through
        // it beforehand.
        templates_.push_back(ObjectTemplate::FromJson(Json::parse(json), "tests/gimmicks.json"));
        gimmicks_ = Instantiate(*templates_.back());
        // Checked before ManualStart, so an error found here comes from loading the template and
        // not from the bumper's own start.
        EXPECT_EQ(log_.Count(LogLevel::Error), 0) << log_.Dump();
        auto* bumper = gimmicks_->GetComponentInChildren<FaceBumper>();
        bumper->ManualStart();
        // The driver is an object of its own, outside `gimmicks_`. It outlives a destroyed bumper
        // and then does nothing, because its Ref comes back null.
        Drive(bumper);
        return bumper;
    }
    // Expected colours at damage fraction t, from 0 for unhurt to 1 for full damage. The blend
    // starts from the shared template material and not from the bumper's own copy, so the
    // expectation does not depend on the value under test. The 1.1 factor comes after the blend
    // and so applies at zero damage too.
    static Look Palette(const FaceBumper& b, float t) {
        const Material& m = *b.materialTemplate;
        return {ColorRGBA::Lerp(m.GetColor("_BaseColor"), b.damagedBaseColor, t) * 1.1f,
                ColorRGBA::Lerp(m.GetColor("_EmissionColor"), b.damagedEmissionColor, t) * 1.1f};
    }
    // Scale grows by 1.1 over the full damage: one hit of five gives t = 0.2 and 1 + 1.1 * 0.2 =
    // 1.22, four give 1.88. Emission is read from CurrentEmissionColor because the material's
    // value swings while blinking. The three axes must match exactly, or the bumper would no
    // longer be round.
    static void ExpectLook(const FaceBumper& b, float t, float scale) {
        ExpectColor(b.MaterialInstance()->GetColor("_BaseColor"), Palette(b, t).base, "base");
        ExpectColor(b.CurrentEmissionColor(), Palette(b, t).emission, "emission");
        EXPECT_NEAR(b.transform()->localScale().x, scale, 1e-5f);
        EXPECT_EQ(b.transform()->localScale().y, b.transform()->localScale().x);
        EXPECT_EQ(b.transform()->localScale().z, b.transform()->localScale().x);
    }
    // Compares addresses, not contents: the current expression must be the very element of
    // Expressions() at the enum's index. The list therefore has to keep the order of
    // ExpressionType. A bumper without a face shows nothing.
    static bool Shows(const FaceBumper& b, Type type) {
        const Face* face = b.face.get();
        return face && face->CurrentExpression() == &face->Expressions()[static_cast<size_t>(type)];
    }
    // The drop is a little off centre, so the kick, which points from the bumper's centre to the
    // ball, has a sideways part as well as an upward one.
    CountingBall* DropOnto(const FaceBumper& b, float dx = 0.2f, float height = 2) {
        return AddBall(b.transform()->position() + Vec3{dx, height, 0});
    }
    // A ball that stays where it is put, inside the bumper's reach.
    CountingBall* Hover(Vec3 at) {
        CountingBall* ball = AddBall(at);
        // Without gravity the ball stays in reach for as long as a test needs. The offset puts the
        // point looked at 2 in front of the playfield, so a bumper at the origin turns about 39
        // degrees from the camera towards a ball at x = 1.6 instead of a full 90.
        ball->RB2D()->SetGravityScale(0);
        ball->beLookedAtOffset = {0, 0, -2};
        return ball;
    }
    // Built by hand because AddBall makes only a CountingBall. Radius and starting place match
    // what DropOnto gives by default, so the hit is like the others.
    WitnessBall* Witness(const FaceBumper& b) {
        GameObject* o = GameObject::Create("Witness");
        o->transform()->SetPosition(b.transform()->position() + Vec3{0.2f, 2, 0});
        o->AddComponent<Rigidbody2D>();
        o->AddComponent<CircleCollider2D>()->SetRadius(0.25f);
        auto* ball = o->AddComponent<WitnessBall>();
        ball->watched = b.transform();
        ball->ManualStart();
        return ball;
    }
    // Counts over the whole test, not since the last hit. Part of the name is enough, so a clip
    // named by its path is found too.
    int ShocksHeard() const {
        return static_cast<int>(std::count_if(sounds_.begin(), sounds_.end(), [](const auto& s) {
            return s.find("shock") != std::string::npos;
        }));
    }
    // Returns 0 for a bumper that is already idle. The cap of 200 steps, 4 s, lets an animation
    // that never ends fail the duration check instead of hanging the run.
    int StepsUntilIdle(const FaceBumper& b) {
        int steps = 0;
        while (b.IsAnimating() && steps < 200) {
            Steps(1);
            ++steps;
        }
        return steps;
    }
    // Degrees between where the bumper faces and the target, seen from where it stands now, so a
    // tremble shifts the result slightly.
    static float AngleToward(const FaceBumper& b, Vec3 target) {
        Vec3 towards = (target - b.transform()->position()).Normalized();
        return Vec3::Angle(b.transform()->forward(), towards);
    }

    std::vector<std::shared_ptr<ObjectTemplate>> templates_;
    GameObject* gimmicks_ = nullptr;
};

}  // namespace

TEST_F(FaceBumpers,
       OneHitKicksTheBallAwayAndPlaysTheShockEndingSmilingAtItsPlaceWithTheFirstFifth) {
    FaceBumper* bumper = Place();
    ExpectLook(*bumper, 0, 1);  // at zero damage the colours are the material's, 1.1 times
    CountingBall* ball = DropOnto(*bumper, 0.3f);
    ASSERT_TRUE(StepUntil([&] { return !ball->pushes.empty(); }));
    Vec3 away = (ball->transform()->position() - bumper->transform()->position()).Normalized();
    EXPECT_NEAR(ball->pushes[0].Length(), 10, 1e-3f);
    // The ball's place is read after the step, while the kick was aimed during it. A dot product
    // of 0.99 leaves about 8 degrees for that difference.
    EXPECT_NEAR(Vec3::Dot(ball->pushes[0].Normalized(), away), 1, 1e-2f);
    EXPECT_EQ(ball->pushes[0].z, 0);

    EXPECT_EQ(bumper->damageCount, 1);
    EXPECT_TRUE(bumper->IsAnimating());
    EXPECT_TRUE(Shows(*bumper, Type::Shocked));
    EXPECT_EQ(ShocksHeard(), 1);
    EXPECT_LT(AngleToward(*bumper, kCamera), 0.5f) << "turned at once to the camera";
    // Growth and colour arrive with the hit itself and are not eased in: damage is 1 of 5, so t is
    // 0.2 while the animation is still running.
    ExpectLook(*bumper, 0.2f, 1.22f);
    // 0.04 s falls inside the blink, which is 0.1 s long, so the material's glow should be away
    // from its resting colour.
    Steps(2);
    EXPECT_NE(bumper->MaterialInstance()->GetColor("_EmissionColor"),
              bumper->CurrentEmissionColor())
        << "the glow blinks";
    EXPECT_NE(bumper->transform()->position(), bumper->transform()->parent()->position())
        << "and the bumper shakes";

    int steps = StepsUntilIdle(*bumper);
    // The two steps already run are added back: 25 steps of 0.02 s make the 0.5 s.
    EXPECT_NEAR(steps + 2, 25, 1) << "the hit animation lasts 0.5 s";
    EXPECT_EQ(bumper->transform()->position(), (Vec3{0, 0, 0})) << "back exactly at its place";
    EXPECT_TRUE(Shows(*bumper, Type::Smile));
    EXPECT_FALSE(bumper->IsDesperate());
    ExpectColor(bumper->MaterialInstance()->GetColor("_EmissionColor"),
                bumper->CurrentEmissionColor(), "the blink ends on the damage's glow");
    ExpectLook(*bumper, 0.2f, 1.22f);
    EXPECT_FALSE(bumper->IsDestroyed());
}

TEST_F(FaceBumpers, TheFourthHitEndsDesperateAndTheFifthBurstsWithoutAHitAnimation) {
    // Starting at three makes the next hit the fourth, so t becomes 4 / 5 = 0.8 and the scale 1 +
    // 1.1 * 0.8 = 1.88.
    FaceBumper* bumper = Place(R"("damageCount": 3)");
    CountingBall* fourth = DropOnto(*bumper);
    ASSERT_TRUE(StepUntil([&] { return !fourth->pushes.empty(); }));
    StepsUntilIdle(*bumper);
    EXPECT_TRUE(Shows(*bumper, Type::Sad));
    EXPECT_TRUE(bumper->IsDesperate());
    ExpectLook(*bumper, 0.8f, 1.88f);
    // Taken out of play so that it cannot land again and use up the fifth hit before the tremble
    // has been watched.
    fourth->gameObject()->SetActive(false);

    // The tremble goes on without pause, small, round the bumper's place.
    float furthest = 0;
    int moved = 0;
    Vec3 last = bumper->transform()->position();
    for (int i = 0; i < 150; ++i) {
        Steps(1);
        Vec3 at = bumper->transform()->position();
        furthest = std::max(furthest, at.Length());
        moved += at != last;
        last = at;
    }
    EXPECT_GT(moved, 120) << "3 s of trembling";
    // Each axis may stray by 0.5 * 0.2 = 0.1, so the farthest corner lies about 0.141 away.
    EXPECT_LE(furthest, 0.5f * 0.2f * std::sqrt(2.f) + 1e-4f) << "a fifth of the shock strength";
    EXPECT_EQ(bumper->transform()->position().z, 0) << "in the playfield's plane";

    WitnessBall* fifth = Witness(*bumper);
    ASSERT_TRUE(StepUntil([&] { return !fifth->pushes.empty(); }));
    // The tremble shifts the bumper from frame to frame, so the explosion is compared with where
    // it stood during the last hit, not with its resting place.
    Vec3 burstAt = fifth->seen;
    EXPECT_EQ(bumper->damageCount, 5);
    EXPECT_TRUE(bumper->IsDestroyed());
    EXPECT_FALSE(bumper->gameObject()->activeSelf());
    EXPECT_FALSE(bumper->IsAnimating()) << "no hit animation for the last hit";
    EXPECT_TRUE(Shows(*bumper, Type::Sad));
    // The one shock heard belongs to the fourth hit; the fifth adds none.
    EXPECT_EQ(ShocksHeard(), 1);
    EXPECT_NEAR(fifth->pushes[0].Length(), 10, 1e-3f) << "the last hit kicks too";

    Transform* explosion = gimmicks_->transform()->Find("FaceBumperExplosion");
    ASSERT_NE(explosion, nullptr) << "spawned under the bumper's parent";
    EXPECT_LT(Vec3::Distance(explosion->position(), burstAt), 1e-5f);
    EXPECT_GT(Quat::Angle(explosion->rotation(), Quat::Identity()), 1) << "a random spin";
    Ref<Transform> effect = explosion;
    EXPECT_TRUE(StepUntil([&] { return !effect; }, 150)) << "the explosion removes itself";
}

TEST_F(FaceBumpers,
       TwoHitsATenthOfASecondApartPlayOneAnimationLookingLikeTheFirstEndingLikeTheLast) {
    FaceBumper* bumper = Place(R"("damageCount": 2)");
    CountingBall* first = DropOnto(*bumper, -0.2f);
    ASSERT_TRUE(StepUntil([&] { return !first->pushes.empty(); }));
    Steps(4);
    // Put in contact almost at once: with three hits the bumper reaches 0.5 * 1.66 plus the ball's
    // 0.25, or 1.08, and the ball starts about 1.03 from its centre. That lets the step count
    // below allow a single step for this hit.
    CountingBall* second = AddBall(bumper->transform()->position() + Vec3{0.25f, 1.0f, 0});
    second->RB2D()->SetVelocity({0, -6});
    ASSERT_TRUE(StepUntil([&] { return !second->pushes.empty(); }, 3));
    EXPECT_EQ(bumper->damageCount, 4);
    EXPECT_NEAR(second->pushes[0].Length(), 10, 1e-3f) << "kicked during the animation";

    int steps = StepsUntilIdle(*bumper);
    EXPECT_NEAR(4 + 1 + steps, 25, 1) << "one animation, timed from the first hit";
    EXPECT_EQ(ShocksHeard(), 1);
    // The count is already 4, yet the look stays at the third hit's 3 / 5 = 0.6, since a hit
    // during the animation does not refresh it. The face and the desperation do follow the final
    // count.
    ExpectLook(*bumper, 0.6f, 1.66f);
    EXPECT_TRUE(Shows(*bumper, Type::Sad)) << "four hits of five: desperate at the end";
    EXPECT_TRUE(bumper->IsDesperate());
}

TEST_F(FaceBumpers, ABumperConfiguredFourOfFiveStartsDesperateWithTheEightyPercentLook) {
    FaceBumper* bumper = Place(R"("damageCount": 4)");
    EXPECT_TRUE(bumper->IsDesperate());
    EXPECT_TRUE(Shows(*bumper, Type::Sad));
    EXPECT_FALSE(bumper->IsAnimating());
    ExpectLook(*bumper, 0.8f, 1.88f);
    for (const auto& renderer : bumper->meshRenderers)
        EXPECT_EQ(renderer->sharedMaterial(), bumper->MaterialInstance());
    EXPECT_NE(bumper->MaterialInstance(), bumper->materialTemplate) << "a private copy";
    // Dividing by 1.1 takes Palette's brightening off again and leaves the template's plain
    // colour, which must not have been written to.
    ExpectColor(bumper->materialTemplate->GetColor("_BaseColor"),
                Palette(*bumper, 0).base * (1 / 1.1f), "the shared material keeps its colours");
}

TEST_F(FaceBumpers, WithoutAnExplosionTheScaleKeepsGrowingWhileTheColoursStayAtFullDamage) {
    // With no explosion to spawn, the bumper outlives its maximum damage, and hits beyond the
    // fifth can be observed.
    FaceBumper* bumper = Place(R"("damageCount": 4, "explosionTemplate": null)");
    for (int hit = 5; hit <= 6; ++hit) {
        SCOPED_TRACE(hit);
        CountingBall* ball = DropOnto(*bumper);
        ASSERT_TRUE(StepUntil([&] { return !ball->pushes.empty(); }));
        ball->gameObject()->SetActive(false);
        EXPECT_TRUE(bumper->IsAnimating()) << "every hit while idle plays the animation";
        StepsUntilIdle(*bumper);
        EXPECT_TRUE(bumper->gameObject()->activeSelf());
        // The colour fraction stops at 1 but the scale does not: the fifth hit gives 2.1, the
        // sixth 1 + 1.1 * 6 / 5 = 2.32.
        ExpectLook(*bumper, 1, 1 + 1.1f * static_cast<float>(hit) / 5);
        EXPECT_TRUE(Shows(*bumper, Type::Smile));
        EXPECT_TRUE(bumper->IsDesperate()) << "the tremble goes on under the smile";
    }
}

TEST_F(FaceBumpers, ABumperDestroyedMidBlinkLetsGoOfItsMaterialCopyAndTheBlinkNeverTouchesItAgain) {
    FaceBumper* bumper = Place();
    CountingBall* ball = DropOnto(*bumper);
    ASSERT_TRUE(StepUntil([&] { return !ball->pushes.empty(); }));
    Steps(2);  // mid-blink: four legs of 0.025 s
    // The strong reference keeps the copy readable after the bumper is gone. The weak one counts
    // owners without being one, so a count of 1 later means that `held` alone is left.
    std::shared_ptr<Material> held = bumper->MaterialInstance();
    std::weak_ptr<Material> copy = held;
    ColorRGBA resting = bumper->CurrentEmissionColor();
    Object::Destroy(gimmicks_);  // the level is unloaded at the end of this frame
    Steps(1);
    ColorRGBA atUnload = held->GetColor("_EmissionColor");
    // Without this the check after it would prove little: a colour already at rest would stay the
    // same even if a tween still wrote to it.
    ASSERT_NE(atUnload, resting) << "it went mid-blink";
    EXPECT_EQ(copy.use_count(), 1) << "the bumper and its renderers let go of the copy";
    // 0.4 s is well past the end of a 0.1 s blink, so a surviving tween would have changed the
    // colour by now.
    Steps(20);
    EXPECT_EQ(held->GetColor("_EmissionColor"), atUnload) << "no tween reaches it any more";
    held.reset();
    EXPECT_TRUE(copy.expired());
}

TEST_F(FaceBumpers, LooksAtTheNearestBallInReachTiesToTheEarliestGoneBallsDroppedThenAtTheCamera) {
    FaceBumper* bumper = Place();
    CountingBall* right = Hover({1.6f, 0, 0});
    // A step after each ball lets the physics report it before the next exists, which fixes the
    // order of arrival that decides ties.
    Steps(1);
    CountingBall* left = Hover({-1.6f, 0, 0});  // as near as `right`, and later
    Steps(1);
    CountingBall* near = Hover({0, 1.3f, 0});
    Steps(1);
    ASSERT_EQ(bumper->TriggeredBalls().size(), 3u);
    Vec3 offset = near->beLookedAtOffset;

    Frames(1, 0.2f);  // a fraction of delta time x 5 = 1: all the way
    EXPECT_LT(AngleToward(*bumper, near->transform()->position() + offset), 0.05f)
        << "the nearest ball, with its offset";
    Object::Destroy(near->gameObject());  // gone at the end of the frame
    // Two frames are needed: the ball is still there during the first and goes at its end, and the
    // second can then choose another target.
    Frames(2, 0.2f);
    EXPECT_EQ(bumper->TriggeredBalls().size(), 2u) << "the gone ball is dropped";
    EXPECT_LT(AngleToward(*bumper, right->transform()->position() + offset), 0.05f)
        << "of two as near, the one that came first";

    // Part of the way each frame: the fraction is delta time x 5.
    float before = AngleToward(*bumper, left->transform()->position() + offset);
    Object::Destroy(right->gameObject());
    Frames(1, 0.04f);  // `right` still looked at
    before = AngleToward(*bumper, left->transform()->position() + offset);
    // A fraction of 0.04 * 5 = 0.2 is turned in this frame, which leaves 0.8 of the angle.
    Frames(1, 0.04f);
    float after = AngleToward(*bumper, left->transform()->position() + offset);
    EXPECT_NEAR(after, before * 0.8f, 1.5f);

    left->transform()->SetPosition({9, 0, 0});  // out of reach
    // Moving the transform is not enough by itself; a physics step has to run for the ball to
    // leave the bumper's list.
    Steps(1);
    EXPECT_TRUE(bumper->TriggeredBalls().empty());
    Frames(1, 0.2f);
    EXPECT_LT(AngleToward(*bumper, kCamera), 0.05f) << "none in reach: the camera";
}

TEST_F(FaceBumpers, ATargetAtTheBumpersOwnCentreKeepsItsTurn) {
    FaceBumper* bumper = Place();
    CountingBall* ball = Hover({1.6f, 0, 0});
    // The offset cancels the ball's position, so the point looked at is the bumper's centre and
    // the vector towards it has no length.
    ball->beLookedAtOffset = {-1.6f, 0, 0};
    Steps(1);
    ASSERT_EQ(bumper->TriggeredBalls().size(), 1u);
    Quat turn = Quat::Euler(0, 150, 0);
    bumper->transform()->SetRotation(turn);
    // At 0.2 s a frame one turn would be complete, so a wrongly chosen direction would show at
    // once.
    Frames(3, 0.2f);
    EXPECT_LT(Quat::Angle(bumper->transform()->rotation(), turn), 1e-3f)
        << "no direction to look in: it does not swing round";
}

TEST_F(FaceBumpers, WhileTheHitAnimationRunsItDoesNotTurn) {
    FaceBumper* bumper = Place();
    CountingBall* ball = DropOnto(*bumper, 0.6f);
    ASSERT_TRUE(StepUntil([&] { return !ball->pushes.empty(); }));
    Hover({-1.8f, 0.5f, 0});
    Quat facingCamera = bumper->transform()->rotation();
    // Ten steps are 0.2 s, well inside the 0.5 s animation, while the hovering ball offers
    // something to turn to.
    for (int i = 0; i < 10; ++i) {
        Steps(1);
        EXPECT_EQ(bumper->transform()->rotation(), facingCamera);
    }
}

TEST_F(FaceBumpers, AMaxDamageCountOfZeroOrLessIsWarnedAboutAndShowsFullDamageWithoutNaN) {
    for (int max : {0, -3}) {
        SCOPED_TRACE(max);
        // Both rounds share one log, so it is emptied for the warning count to cover this bumper
        // alone.
        log_.Clear();
        FaceBumper* bumper = Place(fmt::format(R"("maxDamageCount": {})", max));
        EXPECT_EQ(log_.Count(LogLevel::Warning, "maxDamageCount"), 1) << log_.Dump();
        EXPECT_TRUE(std::isfinite(bumper->transform()->localScale().x));
        EXPECT_TRUE(Finite(bumper->MaterialInstance()->GetColor("_BaseColor")));
        EXPECT_TRUE(Finite(bumper->MaterialInstance()->GetColor("_EmissionColor")));
        // Full damage shows before any hit: t = 1 and a scale of 1 + 1.1 = 2.1.
        ExpectLook(*bumper, 1, 2.1f);
        CountingBall* ball = DropOnto(*bumper);
        ASSERT_TRUE(StepUntil([&] { return !ball->pushes.empty(); }));
        EXPECT_FALSE(bumper->gameObject()->activeSelf()) << "it bursts on its first hit";
        Object::Destroy(gimmicks_);
        Object::Destroy(ball->gameObject());
        Steps(1);
    }
}

TEST_F(FaceBumpers, MissingPiecesAreNamedAtStartAndTheBumperStillKicksAndCounts) {
    GameObject* o = GameObject::Create("Bare");
    o->AddComponent<CircleCollider2D>()->SetRadius(0.5f);
    auto* gone = GameObject::Create("Gone")->AddComponent<MeshRenderer>();
    auto* bumper = o->AddComponent<FaceBumper>();
    bumper->meshRenderers = {gone};
    // Destroyed at once, since Destroy would wait for the end of the frame and ManualStart would
    // still find the renderer. The list then holds one dead entry, which is a different case from
    // an empty list.
    Object::DestroyImmediate(gone->gameObject());
    bumper->ManualStart();
    Drive(bumper);
    EXPECT_EQ(log_.Count(LogLevel::Warning,
                         "FaceBumper \"Bare\": no face, materialTemplate, shockAudioSource"),
              1)
        << log_.Dump();
    EXPECT_EQ(log_.Count(LogLevel::Warning, "1 of 1 meshRenderers missing"), 1) << log_.Dump();

    CountingBall* ball = DropOnto(*bumper);
    ASSERT_TRUE(StepUntil([&] { return !ball->pushes.empty(); }));
    EXPECT_NEAR(ball->pushes[0].Length(), 10, 1e-3f);
    EXPECT_EQ(bumper->damageCount, 1);
    EXPECT_NEAR(bumper->transform()->localScale().x, 1.22f, 1e-5f);
    StepsUntilIdle(*bumper);
    EXPECT_EQ(bumper->transform()->position(), (Vec3{0, 0, 0}));
}

TEST_F(FaceBumpers, ItsCollidersFollowTheGrowthTheTrembleAndAThreeDimensionalTurn) {
    FaceBumper* bumper = Place(R"("damageCount": 4)");
    std::vector<CircleCollider2D*> circles;
    bumper->gameObject()->GetComponents(circles);
    ASSERT_EQ(circles.size(), 2u);
    // Just inside and just outside each circle, round where the bumper is this frame.
    auto fits = [&](Vec3 centre) {
        bool all = true;
        for (CircleCollider2D* c : circles) {
            // radius() is the collider's own, unscaled size; 1.88 is the bumper's scale at four
            // hits of five.
            float r = c->radius() * 1.88f;
            Vec2 at = centre.xy();
            all &= c->OverlapPoint(at + Vec2{r - 0.01f, 0}) &&
                   !c->OverlapPoint(at + Vec2{r + 0.01f, 0});
            all &= c->OverlapPoint(at + Vec2{0, -(r - 0.01f)}) &&
                   !c->OverlapPoint(at + Vec2{0, -(r + 0.01f)});
        }
        return all;
    };
    int shaken = 0;
    for (int i = 0; i < 30; ++i) {
        // The fixed step reads the placement the last frame left; the tremble moves on after it.
        Vec3 at = bumper->transform()->position();
        Steps(1);
        // The margin in `fits` is 0.01, so only frames displaced by more than that show that the
        // circles follow the tremble; circles left at the origin would fail there.
        shaken += at.xy().Length() > 0.011f;
        EXPECT_TRUE(fits(at)) << "frame " << i;
    }
    EXPECT_GT(shaken, 10) << "the tremble moved it further than the test's margin";

    // Turned in 3D towards a ball up and to the side, which it looks at in front of itself.
    CountingBall* watched = Hover({1.5f, 1.2f, 0});
    Steps(1);
    Frames(1, 0.2f);
    Vec3 target = watched->transform()->position() + watched->beLookedAtOffset;
    EXPECT_LT(AngleToward(*bumper, target), 4.f) << "as far as the tremble moves it since";
    // The target lies near (1.5, 1.2, -2), about 44 degrees from the direction of the camera, so
    // 20 leaves ample room.
    EXPECT_GT(AngleToward(*bumper, kCamera), 20.f) << "a turn well away from the camera";
    for (int i = 0; i < 5; ++i) {
        Vec3 at = bumper->transform()->position();
        Steps(1);
        EXPECT_TRUE(fits(at)) << "round and as large, turned in 3D";
        EXPECT_LT(AngleToward(*bumper, target), 4.f) << "fixed colliders write nothing back";
    }
    watched->gameObject()->SetActive(false);

    CountingBall* ball = DropOnto(*bumper, 0.3f, 3);
    ASSERT_TRUE(StepUntil([&] { return !ball->pushes.empty(); }));
    float reach = Vec3::Distance(ball->transform()->position(), bumper->transform()->position());
    // The grown radius of 0.94 and the ball's 0.25 meet at 1.19. The tolerance takes up the
    // tremble and the distance covered within a step.
    EXPECT_NEAR(reach, 0.5f * 1.88f + 0.25f, 0.08f) << "a ball meets the grown bumper's edge";
}

TEST_F(FaceBumpers, TheGimmickManagerListsTheFaceBumpersAmongItsGimmicksAndStartsThem) {
    auto tpl = ObjectTemplate::FromJson(Json::parse(R"({"name": "Gimmicks",
        "components": [{"type": "GimmickManager"}], "children": [
            {"template": "templates/NormalBumper.json", "position": [-3, 0, 0]},
            {"template": "templates/FaceBumper.json", "name": "A", "position": [0, 0, 0]},
            {"template": "templates/FaceBumper.json", "name": "B", "position": [3, 0, 0]}]})"),
                                        "tests/manager.json");
    auto* manager = Instantiate(*tpl)->GetComponent<GimmickManager>();
    manager->ManualStart();
    ASSERT_EQ(manager->FaceBumpers().size(), 2u);
    EXPECT_EQ(manager->FaceBumpers()[0]->gameObject()->name(), "A");
    EXPECT_EQ(manager->FaceBumpers()[1]->gameObject()->name(), "B");
    // The normal bumper counts here but not among the face bumpers, hence three against two.
    EXPECT_EQ(manager->AllGimmicks().size(), 3u);
    EXPECT_NE(manager->FaceBumpers()[1]->MaterialInstance(), nullptr) << "started by the manager";
}
