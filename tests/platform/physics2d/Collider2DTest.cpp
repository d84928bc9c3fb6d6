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
    Steps(50);  // a quarter turn: the arm now points up
    EXPECT_NEAR(arm->transform()->position().x, 0, 1e-3f);
    EXPECT_NEAR(arm->transform()->position().y, 2, 1e-3f);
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
    EXPECT_TRUE(box->OverlapPoint({5, 5.9f}));
    wall->transform()->SetLocalScale({2, 1, 1});
    Steps(1);
    EXPECT_TRUE(box->OverlapPoint({5, 6.9f}));
}

TEST_F(Collider2DTest, ASwellingBumperPushesBallsWithoutLosingTheContact) {
    GameObject* bumper = Ground("bumper", {0, 0}, {1, 1});
    engine::Object::DestroyImmediate(bumper->GetComponent<BoxCollider2D>());
    auto* disc = bumper->AddComponent<CircleCollider2D>();
    auto* log = bumper->AddComponent<ContactLog>();
    GameObject* ball = Ball("ball", {0, 0.78f});
    Steps(30);  // settle on top
    ASSERT_EQ(log->Count("enter"), 1);
    float restingHeight = ball->transform()->position().y;
    for (int i = 1; i <= 20; ++i) {
        bumper->transform()->SetLocalScale(Vec3::One() * (1 + 0.01f * i));
        Steps(1);
    }
    EXPECT_NEAR(ball->transform()->position().y, restingHeight + 0.1f, 0.02f);
    EXPECT_NEAR(disc->radius(), 0.5f, 0) << "the collider's own radius stays; the scale grows it";
    EXPECT_EQ(log->Count("enter"), 1);
    EXPECT_EQ(log->Count("exit"), 0);
}

TEST_F(Collider2DTest, ConcavePathsAreSolidWhereTheOutlineIs) {
    GameObject* cup = Object("cup", {0, 0});
    auto* poly = cup->AddComponent<PolygonCollider2D>();
    ASSERT_TRUE(poly->SetPath(0, Cup()));
    EXPECT_GE(poly->shapeCount(), 3);
    EXPECT_EQ(poly->GetTotalPointCount(), 8);
    EXPECT_TRUE(poly->OverlapPoint({0.9f, 0.9f}));
    EXPECT_FALSE(poly->OverlapPoint({0, 0.6f})) << "the hollow of the cup is empty";
    GameObject* ball = Ball("ball", {0, 2}, 0.2f);
    Steps(100);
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
    EXPECT_EQ(log_.Count(LogLevel::Warning, "PolygonCollider2D on \"RagdollOutline\""), 3)
        << log_.Dump();
    EXPECT_EQ(poly->GetPath(0), Cup());
    EXPECT_EQ(poly->shapeCount(), pieces);
    EXPECT_TRUE(poly->OverlapPoint({0.9f, 0.9f}));

    GameObject* never = Object("never", {5, 0});
    auto* inert = never->AddComponent<PolygonCollider2D>();
    EXPECT_FALSE(inert->SetPath(0, bad[1]));
    EXPECT_EQ(inert->shapeCount(), 0);
    EXPECT_EQ(inert->pathCount(), 0);
    GameObject* ball = Ball("ball", {5, 1});
    Steps(60);
    EXPECT_LT(ball->transform()->position().y, -2) << "an inert collider stops nothing";
}

TEST_F(Collider2DTest, ThePathCountAddsEmptyPathsOrDropsTheLastOnes) {
    GameObject* o = Object("outline", {0, 0});
    auto* poly = o->AddComponent<PolygonCollider2D>();
    ASSERT_TRUE(poly->SetPath(0, Cup()));
    ASSERT_TRUE(poly->SetPath(1, {{3, 0}, {4, 0}, {4, 1}, {3, 1}}));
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
    EXPECT_TRUE(poly->SetPath(2, {{3, 0}, {4, 0}, {4, 1}, {3, 1}}));
    EXPECT_TRUE(poly->OverlapPoint({3.5f, 0.5f}));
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
        EXPECT_EQ(poly->GetPath(0), c.path);
        for (Vec2 p : c.inside) EXPECT_TRUE(poly->OverlapPoint(p)) << p.x << "," << p.y;
        for (Vec2 p : c.outside) EXPECT_FALSE(poly->OverlapPoint(p)) << p.x << "," << p.y;
        poly->gameObject()->SetActive(false);
    }
    EXPECT_EQ(log_.Count(LogLevel::Warning), 0) << log_.Dump();
}

TEST_F(Collider2DTest, EdgesHoldAndTriggerAreasLetThrough) {
    GameObject* line = Object("line", {0, 0});
    line->AddComponent<engine::EdgeCollider2D>()->SetPoints({{-5, 0}, {0, -0.5f}, {5, 0}});
    GameObject* resting = Ball("resting", {3, 1});
    GameObject* area = Ground("area", {-3, 0.5f}, {1, 1});
    area->GetComponent<BoxCollider2D>()->SetIsTrigger(true);
    GameObject* through = Ball("through", {-3, 3});
    Steps(100);
    EXPECT_GT(resting->transform()->position().y, -0.5f) << "held up by the edge";
    EXPECT_LT(resting->transform()->position().x, 3) << "and rolling down it";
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
    EXPECT_FLOAT_EQ(fromBody->GetComponent<CircleCollider2D>()->bounciness(), 1);
    EXPECT_FLOAT_EQ(plain->GetComponent<CircleCollider2D>()->friction(), 0.4f);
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
    EXPECT_LT(highest[2], 0.8f);
}
