/*
 * Tests 2D colliders in a running physics world: which body they belong to, how they follow
 * transforms, and what shapes they build from boxes, circles, edges and polygon paths. Tests build
 * objects with the fixture's helpers, advance the world with Steps, then look at positions,
 * contact logs or OverlapPoint. Transform changes reach a fixed collider with the next step,
 * whereas a new polygon path is usable at once. Polygon tests also read the warning log, because a
 * refused path returns false, warns and leaves the earlier shape in place.
 */
#include "Physics2DFixture.h"
#include "platform/physics2d/EdgeCollider2D.h"
#include "platform/physics2d/PhysicsMaterial2D.h"
#include "platform/physics2d/PolygonCollider2D.h"

using namespace physics2d_test;
using engine::BoxCollider2D;
using engine::CircleCollider2D;
using engine::LogLevel;
using engine::PolygonCollider2D;
using engine::Rigidbody2D;

namespace {

class Collider2DTest : public Physics2DTest {};

// A U-shaped cup, open at the top: concave, so it takes several convex pieces.
std::vector<Vec2> Cup() {
    // Counter-clockwise from the lower left. Floor and walls are 0.2 thick, so the hollow spans x
    // from -0.8 to 0.8 above y = 0.2.
    return {{-1, 0}, {1, 0}, {1, 1}, {0.8f, 1}, {0.8f, 0.2f}, {-0.8f, 0.2f}, {-0.8f, 1}, {-1, 1}};
}

}  // namespace

TEST_F(Collider2DTest, CollidersBelongToTheNearestBodyAboveOrElseToTheWorld) {
    GameObject* gimmick = Object("gimmick", {0, 0});
    GameObject* part = Object("part", {1, 0}, gimmick);
    GameObject* loose = Object("loose", {0, 2}, part);
    auto* partCollider = part->AddComponent<CircleCollider2D>();
    auto* looseBody = Body(loose);
    auto* looseCollider = loose->AddComponent<CircleCollider2D>();
    EXPECT_EQ(partCollider->attachedRigidbody(), nullptr) << "no body above: fixed in the world";

    auto* gimmickBody = Body(gimmick, engine::RigidbodyType2D::Kinematic);
    EXPECT_EQ(partCollider->attachedRigidbody(), gimmickBody) << "a body added later claims it";
    EXPECT_EQ(looseCollider->attachedRigidbody(), looseBody);

    engine::Object::DestroyImmediate(gimmickBody);
    EXPECT_EQ(partCollider->attachedRigidbody(), nullptr);
    EXPECT_EQ(partCollider->shapeCount(), 1) << "it stays solid, fixed in the world";
    // The body of gimmick is already destroyed, so once this one is disabled no active body is
    // left on the way up. A disabled body doesn't claim its colliders.
    looseBody->SetEnabled(false);
    EXPECT_EQ(looseCollider->attachedRigidbody(), nullptr);
}

TEST_F(Collider2DTest, ChildCollidersTravelWithTheirBody) {
    GameObject* body = Object("body", {0, 0});
    auto* rb = Body(body);
    rb->SetGravityScale(0);
    GameObject* arm = Object("arm", {2, 0}, body);
    arm->AddComponent<BoxCollider2D>()->SetSize({0.5f, 0.5f});
    rb->SetCenterOfMass({0, 0});  // turn about the body's origin, not the arm
    rb->SetAngularVelocity(90);
    rb->SetAngularDrag(0);
    // At 90 degrees a second, 50 steps of 0.02 s make the quarter turn. Drag and gravity are off
    // so that nothing disturbs it.
    Steps(50);  // a quarter turn: the arm now points up
    EXPECT_NEAR(arm->transform()->position().x, 0, 1e-3f);
    EXPECT_NEAR(arm->transform()->position().y, 2, 1e-3f);
    // The box is 0.5 high and now centred on (0, 2), so it reaches up to 2.25.
    EXPECT_TRUE(arm->GetComponent<BoxCollider2D>()->OverlapPoint({0, 2.2f}));
    EXPECT_FALSE(arm->GetComponent<BoxCollider2D>()->OverlapPoint({2, 0}));
}

TEST_F(Collider2DTest, FixedCollidersFollowScriptMovesTurnsAndScale) {
    GameObject* wall = Ground("wall", {0, 0}, {2, 0.2f});
    auto* box = wall->GetComponent<BoxCollider2D>();
    Steps(1);
    wall->transform()->SetPosition({5, 5, 0});
    wall->transform()->SetEulerAngles({0, 0, 90});
    EXPECT_TRUE(box->OverlapPoint({0.9f, 0})) << "the change lands before the next step";
    Steps(1);
    EXPECT_FALSE(box->OverlapPoint({0.9f, 0}));
    // Turned upright, the 2 long wall spans y from 4 to 6 around its new centre. The later scale
    // of 2 acts on its own x axis, which now points up, and widens that to 3 to 7, so 6.9 is
    // inside.
    EXPECT_TRUE(box->OverlapPoint({5, 5.9f}));
    wall->transform()->SetLocalScale({2, 1, 1});
    Steps(1);
    EXPECT_TRUE(box->OverlapPoint({5, 6.9f}));
}

TEST_F(Collider2DTest, ASwellingBumperPushesBallsWithoutLosingTheContact) {
    GameObject* bumper = Ground("bumper", {0, 0}, {1, 1});
    // Removed at once, not at the end of a frame, so the disc is the bumper's sole collider by the
    // time the ball lands.
    engine::Object::DestroyImmediate(bumper->GetComponent<BoxCollider2D>());
    auto* disc = bumper->AddComponent<CircleCollider2D>();
    auto* log = bumper->AddComponent<ContactLog>();
    GameObject* ball = Ball("ball", {0, 0.78f});
    Steps(30);  // settle on top
    ASSERT_EQ(log->Count("enter"), 1);
    float restingHeight = ball->transform()->position().y;
    for (int i = 1; i <= 20; ++i) {
        // The scale grows from 1.01 to 1.2 in small steps, which takes the disc's effective radius
        // from 0.5 to 0.6. The ball must therefore rise by 0.1.
        bumper->transform()->SetLocalScale(Vec3::One() * (1 + 0.01f * i));
        Steps(1);
    }
    EXPECT_NEAR(ball->transform()->position().y, restingHeight + 0.1f, 0.02f);
    EXPECT_NEAR(disc->radius(), 0.5f, 0) << "the collider's own radius stays; the scale grows it";
    // Still the one enter from settling: resizing the shape must not end the contact and begin it
    // again, or game code would see a fresh hit at each change of scale.
    EXPECT_EQ(log->Count("enter"), 1);
    EXPECT_EQ(log->Count("exit"), 0);
}

TEST_F(Collider2DTest, ConcavePathsAreSolidWhereTheOutlineIs) {
    GameObject* cup = Object("cup", {0, 0});
    auto* poly = cup->AddComponent<PolygonCollider2D>();
    ASSERT_TRUE(poly->SetPath(0, Cup()));
    // The floor and the two walls can't be covered by fewer than three convex pieces. The exact
    // number is left to the decomposition.
    EXPECT_GE(poly->shapeCount(), 3);
    EXPECT_EQ(poly->GetTotalPointCount(), 8);
    EXPECT_TRUE(poly->OverlapPoint({0.9f, 0.9f}));
    EXPECT_FALSE(poly->OverlapPoint({0, 0.6f})) << "the hollow of the cup is empty";
    GameObject* ball = Ball("ball", {0, 2}, 0.2f);
    Steps(100);
    // The floor's upper side is at 0.2 and the ball's radius is 0.2, so its centre comes to rest
    // at 0.4.
    EXPECT_NEAR(ball->transform()->position().y, 0.4f, 0.02f)
        << "it fell into the cup and rests on its floor";
}

TEST_F(Collider2DTest, ABadNewPathKeepsTheLastGoodShapeAndOneNeverGoodStaysInert) {
    GameObject* body = Object("RagdollOutline", {0, 0});
    auto* poly = body->AddComponent<PolygonCollider2D>();
    ASSERT_TRUE(poly->SetPath(0, Cup()));
    int pieces = poly->shapeCount();
    const std::vector<std::vector<Vec2>> bad = {
        {{0, 0}, {1, 1}},                  // too few points
        {{0, 0}, {1, 0}, {2, 0}, {3, 0}},  // no area
        {{0, 0}, {1, NAN}, {1, 1}},        // not a number
    };
    for (const auto& path : bad) EXPECT_FALSE(poly->SetPath(0, path));
    // One warning for each refused path, and it names the object so that the faulty outline can be
    // found.
    EXPECT_EQ(log_.Count(LogLevel::Warning, "PolygonCollider2D on \"RagdollOutline\""), 3)
        << log_.Dump();
    // The path that is read back must be the one in use, not the refused one, so that data and
    // shape still agree.
    EXPECT_EQ(poly->GetPath(0), Cup());
    EXPECT_EQ(poly->shapeCount(), pieces);
    EXPECT_TRUE(poly->OverlapPoint({0.9f, 0.9f}));

    GameObject* never = Object("never", {5, 0});
    auto* inert = never->AddComponent<PolygonCollider2D>();
    EXPECT_FALSE(inert->SetPath(0, bad[1]));
    EXPECT_EQ(inert->shapeCount(), 0);
    // The refused path isn't kept as an empty entry either: the collider has no paths at all.
    EXPECT_EQ(inert->pathCount(), 0);
    GameObject* ball = Ball("ball", {5, 1});
    Steps(60);
    EXPECT_LT(ball->transform()->position().y, -2) << "an inert collider stops nothing";
}

// Folded character outlines (points a few units from the collider's origin) whose convex pieces
// include one with three corners nearly in line: Box2D's hull wrap closes on two of them and it
// stops the program. Such a path is refused and the collider keeps the shape it had.
TEST_F(Collider2DTest, APathWithAPieceBox2DCannotWrapKeepsTheLastGoodShape) {
    const std::vector<std::vector<Vec2>> folded = {
        {{-3.52784157f, -0.64447999f}, {-8.20518589f, -4.75154591f}, {-4.44393063f, -2.18157005f},
         {-4.45263386f, -2.72175503f}, {-5.26849651f, -2.7227385f},  {-3.37098503f, -1.45218563f},
         {-3.13419843f, -1.75643802f}, {-8.23126602f, -5.17096138f}, {-5.48872852f, -5.32393789f},
         {-4.3937726f, -3.74370861f},  {-10.1295156f, -6.44103909f}, {-5.16589832f, -5.35710716f},
         {-4.55559444f, -5.35617208f}, {-4.67563009f, -4.54864216f}, {-4.86013746f, -3.95898724f},
         {-5.04530716f, -4.54907131f}, {-7.99486589f, -5.47448635f}, {-5.48826647f, -5.32395887f},
         {-5.40757751f, -4.5101819f},  {-5.32939243f, -3.74399853f}, {-9.41632557f, -9.07431412f},
         {-5.91176748f, -2.23659325f}, {-6.58761644f, -1.75716066f}, {-6.35031891f, -1.45308471f},
         {-5.72186422f, -1.99015391f}, {-5.26929712f, -2.72288346f}, {-0.804653585f, 1.74668717f}},
        {{2.77463627f, 4.31385326f},  {2.02490568f, 3.25456047f},  {3.50536156f, 3.30025673f},
         {4.56838131f, 4.03887701f},  {3.9051578f, 3.52534151f},   {3.54616237f, 1.74953568f},
         {4.81867933f, 3.71258998f},  {4.09597588f, 3.25379634f},  {2.8926034f, 0.941459358f},
         {3.57074261f, 1.75298345f},  {3.64338779f, 0.964101911f}, {3.68841696f, 0.165329456f},
         {2.63326097f, 2.40932941f},  {3.07732415f, 1.53300428f},  {3.06016874f, 1.50579548f},
         {2.87974882f, 0.931670368f}, {2.52924538f, 0.98033607f},  {2.46931291f, 0.202414513f},
         {7.96414995f, 6.00517082f},  {3.85277081f, 3.2320466f},   {3.24216318f, 2.82021117f},
         {2.03942108f, 3.24171591f},  {1.31810701f, 3.74922752f},  {1.60265958f, 4.05813694f},
         {2.21217537f, 3.53039598f},  {2.67066836f, 2.7538414f},   {2.65634632f, 3.30292559f}},
    };
    for (size_t i = 0; i < folded.size(); ++i) {
        GameObject* outline = Object("Outline" + std::to_string(i), {0, 0});
        // Kinematic, so gravity doesn't pull the outline away during the steps at the end.
        outline->AddComponent<Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Kinematic);
        auto* poly = outline->AddComponent<PolygonCollider2D>();
        ASSERT_TRUE(poly->SetPath(0, Cup()));
        int pieces = poly->shapeCount();
        EXPECT_EQ(engine::CheckPolygonPath(folded[i]), engine::PathProblem::SelfCrossing)
            << "a folded outline, cut into loops";
        // Crossing itself is no ground for refusal, as the later test of crossing outlines shows.
        // These two are turned down for the nearly straight piece that comes out of cutting them
        // into loops, which is what the warning counted below names.
        EXPECT_FALSE(poly->SetPath(0, folded[i])) << i;
        EXPECT_EQ(poly->GetPath(0), Cup()) << i;
        EXPECT_EQ(poly->shapeCount(), pieces) << i;
        EXPECT_TRUE(poly->OverlapPoint({0.9f, 0.9f})) << i;
    }
    EXPECT_EQ(log_.Count(LogLevel::Warning, "corners nearly in line"), 2) << log_.Dump();
    // The world must also step with the shapes that were kept.
    Steps(5);
}

TEST_F(Collider2DTest, ThePathCountAddsEmptyPathsOrDropsTheLastOnes) {
    GameObject* o = Object("outline", {0, 0});
    auto* poly = o->AddComponent<PolygonCollider2D>();
    ASSERT_TRUE(poly->SetPath(0, Cup()));
    ASSERT_TRUE(poly->SetPath(1, {{3, 0}, {4, 0}, {4, 1}, {3, 1}}));
    // The square is convex and takes one piece, so the rest of the shapes belong to the cup.
    int cupPieces = poly->shapeCount() - 1;
    poly->SetPathCount(1);
    EXPECT_EQ(poly->pathCount(), 1);
    EXPECT_FALSE(poly->OverlapPoint({3.5f, 0.5f})) << "the square went with its path";
    EXPECT_TRUE(poly->OverlapPoint({0.9f, 0.9f}));
    EXPECT_EQ(poly->shapeCount(), cupPieces);
    poly->SetPathCount(3);
    EXPECT_EQ(poly->pathCount(), 3);
    EXPECT_TRUE(poly->GetPath(2).empty());
    EXPECT_EQ(poly->shapeCount(), cupPieces) << "empty paths add no shape";
    // Path 1 stays empty between two filled ones; a gap in the list is allowed.
    EXPECT_TRUE(poly->SetPath(2, {{3, 0}, {4, 0}, {4, 1}, {3, 1}}));
    EXPECT_TRUE(poly->OverlapPoint({3.5f, 0.5f}));
    // A negative count is taken as zero and clears everything, without a warning.
    poly->SetPathCount(-1);
    EXPECT_EQ(poly->pathCount(), 0);
    EXPECT_EQ(poly->shapeCount(), 0);
    EXPECT_EQ(log_.Count(LogLevel::Warning), 0) << log_.Dump();
}

TEST_F(Collider2DTest, AnOutlineCrossingItselfIsSolidInEveryLoop) {
    struct Case {
        const char* name;
        std::vector<Vec2> path, inside, outside;
    };
    // In the bow tie the loops meet at (1, 1) and run in opposite directions, so its signed area
    // is 0: 4 - 4. It must still be accepted, and both loops must be solid whichever way they
    // wind. The crossed limbs dip to (1, -1) and make a loop below the base line, while the spike
    // runs up to y = 3 and back along the same line and adds no area.
    const Case cases[] = {
        {"bow tie",
         {{0, 0}, {2, 2}, {2, 0}, {0, 2}},
         {{1.7f, 1}, {0.3f, 1}},
         {{1, 0.3f}, {1, 1.7f}}},
        {"crossed limbs",
         {{0, 0}, {2, 0}, {2, 2}, {1, -1}, {0, 2}},
         {{1, -0.5f}, {0.2f, 0.5f}, {1.8f, 0.5f}},
         {{1, 1}}},
        {"corner touching an edge",
         {{0, 0}, {2, 0}, {2, 2}, {1, 0}, {0, 2}},
         {{0.3f, 0.5f}, {1.7f, 0.5f}},
         {{1, 1}}},
        {"spike doubling back",
         {{0, 0}, {2, 0}, {2, 1}, {2, 3}, {2, 2}, {0, 2}},
         {{1, 1}},
         {{2.1f, 2.5f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* poly = Object(c.name, {0, 0})->AddComponent<PolygonCollider2D>();
        EXPECT_TRUE(poly->SetPath(0, c.path));
        // The path reads back as it was given, not as the loops it was cut into.
        EXPECT_EQ(poly->GetPath(0), c.path);
        for (Vec2 p : c.inside) EXPECT_TRUE(poly->OverlapPoint(p)) << p.x << "," << p.y;
        for (Vec2 p : c.outside) EXPECT_FALSE(poly->OverlapPoint(p)) << p.x << "," << p.y;
        // All cases lie at the origin, so each outline is switched off before the next one is
        // added.
        poly->gameObject()->SetActive(false);
    }
    EXPECT_EQ(log_.Count(LogLevel::Warning), 0) << log_.Dump();
}

TEST_F(Collider2DTest, EdgesHoldAndTriggerAreasLetThrough) {
    GameObject* line = Object("line", {0, 0});
    // A shallow V with its lowest point in the middle. At x = 3 and x = -3 the line is at -0.2, so
    // both balls land on a slope.
    line->AddComponent<engine::EdgeCollider2D>()->SetPoints({{-5, 0}, {0, -0.5f}, {5, 0}});
    GameObject* resting = Ball("resting", {3, 1});
    GameObject* area = Ground("area", {-3, 0.5f}, {1, 1});
    area->GetComponent<BoxCollider2D>()->SetIsTrigger(true);
    GameObject* through = Ball("through", {-3, 3});
    Steps(100);
    EXPECT_GT(resting->transform()->position().y, -0.5f) << "held up by the edge";
    EXPECT_LT(resting->transform()->position().x, 3) << "and rolling down it";
    // The area spans y from 0 to 1. Were it solid, the ball would have stopped on top of it, above
    // 1.
    EXPECT_LT(through->transform()->position().y, 0.2f) << "through the area";
    EXPECT_GT(through->transform()->position().y, -0.5f) << "onto the edge";
}

TEST_F(Collider2DTest, BouncinessComesFromTheColliderOrItsBodyMaterial) {
    Ground("floor", {0, 0}, {20, 1});
    auto bouncy = std::make_shared<engine::PhysicsMaterial2D>();
    bouncy->bounciness = 1;
    GameObject* own = Ball("own", {-2, 3});
    own->GetComponent<CircleCollider2D>()->SetSharedMaterial(bouncy);
    GameObject* fromBody = Ball("fromBody", {0, 3});
    fromBody->GetComponent<Rigidbody2D>()->SetSharedMaterial(bouncy);
    GameObject* plain = Ball("plain", {2, 3});
    // This collider has no material of its own, so the value is the one set on its body.
    EXPECT_FLOAT_EQ(fromBody->GetComponent<CircleCollider2D>()->bounciness(), 1);
    EXPECT_FLOAT_EQ(plain->GetComponent<CircleCollider2D>()->friction(), 0.4f);
    // The balls start at 3, so measuring from the beginning would give all of them that height.
    // After the first bounce, only a real rebound can bring one back above 2.5.
    Steps(45);  // past the first bounce
    float highest[3] = {};
    GameObject* balls[3] = {own, fromBody, plain};
    for (int step = 0; step < 60; ++step) {
        Steps(1);
        for (int i = 0; i < 3; ++i)
            highest[i] = std::max(highest[i], balls[i]->transform()->position().y);
    }
    EXPECT_GT(highest[0], 2.5f);
    EXPECT_GT(highest[1], 2.5f);
    // The floor's top is at 0.5, so the plain ball has hardly left it.
    EXPECT_LT(highest[2], 0.8f);
}
