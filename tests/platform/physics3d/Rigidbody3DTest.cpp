/*
 * Checks rigid bodies and their colliders through the components a script would use. The tests set
 * up objects with the fixture's helpers, act on the bodies, and compare velocities, positions or
 * logged warnings with values worked out by hand. Some results are read straight after a call, to
 * show that it acts at once, others only after Steps, since forces, gravity and the write-back to
 * transforms need the simulation to run. Gravity is switched off where it would blur the expected
 * numbers.
 */
#include <cmath>
#include <limits>

#include "Physics3DFixture.h"
#include "platform/physics3d/CapsuleCollider.h"
#include "platform/physics3d/MeshCollider.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshPrimitives.h"
#include "support/NearVectors.h"

using namespace physics3d_test;
using engine::ForceMode;
using engine::LogLevel;
using engine::Rigidbody;
using engine::RigidbodyConstraints;
using testing_support::ExpectNear;

namespace {

class Rigidbody3DTest : public Physics3DTest {};

// Four points: a corner at `at` and one more at `size` along each axis. They do not lie in one
// plane, so they enclose a volume and can form a hull.
std::vector<Vec3> Tetrahedron(Vec3 at, float size) {
    return {at, at + Vec3{size, 0, 0}, at + Vec3{0, size, 0}, at + Vec3{0, 0, size}};
}

}  // namespace

TEST_F(Rigidbody3DTest, FallsWithTheSettingsGravityAndRestsOnScenery) {
    Floor();
    GameObject* crate = Crate("crate", {0, 3, 0});
    GameObject* ball = Object("ball", {3, 2, 0});
    ball->AddComponent<engine::SphereCollider>()->SetRadius(0.25f);
    ball->AddComponent<Rigidbody>();
    GameObject* pill = Object("pill", {-3, 2, 0});
    pill->AddComponent<engine::CapsuleCollider>();  // 2 tall, radius 0.5, along y
    // Without the freeze the standing capsule could topple and lie at its radius, 0.5, instead of
    // resting at half its height, 1.0.
    pill->AddComponent<Rigidbody>()->SetConstraints(RigidbodyConstraints::FreezeRotation);
    EXPECT_EQ(World().gravity(), Vec3(0, -9.81f, 0));
    // Ten steps are 0.2 s, too short for the crate to reach the floor, so its speed is still pure
    // free fall: 9.81 * 0.2 = 1.962.
    Steps(10);
    EXPECT_NEAR(crate->GetComponent<Rigidbody>()->velocity().y, -9.81f * 10 * kStep, 1e-3f);
    Steps(140);
    EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.02f);
    EXPECT_NEAR(ball->transform()->position().y, 0.25f, 0.02f);
    EXPECT_NEAR(pill->transform()->position().y, 1.0f, 0.02f);
}

TEST_F(Rigidbody3DTest, WriteBackMovesTheTransformAndScriptMovesMoveTheBody) {
    World().SetGravity({0, 0, 0});
    GameObject* crate = Crate("crate", {0, 0, 0});
    auto* rb = crate->GetComponent<Rigidbody>();
    // Any angular drag would slow the spin, and the turn after one second would fall short of 90
    // degrees.
    rb->SetAngularDrag(0);
    rb->SetVelocity({1, 0, 0});
    rb->SetAngularVelocity({0, 3.14159265f / 2, 0});  // a quarter turn a second about y
    // 50 steps make one second: 1 m along x and a quarter turn, which carries forward from +z to
    // +x.
    Steps(50);
    ExpectNear(crate->transform()->position(), {1, 0, 0}, 1e-3f);
    ExpectNear(crate->transform()->forward(), {1, 0, 0}, 1e-2f);

    // Moving the transform places the body but keeps its velocity, so the following step adds 1 *
    // 0.02 and x ends at 5.02.
    crate->transform()->SetPosition({5, 5, 5});
    Steps(1);
    ExpectNear(rb->position(), Vec3{5, 5, 5} + Vec3{1, 0, 0} * kStep, 1e-4f);
}

TEST_F(Rigidbody3DTest, ForceModesAndRelativeForces) {
    World().SetGravity({0, 0, 0});
    struct Case {
        ForceMode mode;
        float expectedNow, expectedAfterStep;  // x speed of a 2 kg body pushed by 4 along x
    };
    // Force and Acceleration act over the next step, so the speed is still 0 right after the call;
    // Impulse and VelocityChange show at once. Only Force and Impulse divide by the mass: 4 / 2 *
    // 0.02 = 0.04 and 4 / 2 = 2, against 4 * 0.02 = 0.08 and 4.
    const Case cases[] = {{ForceMode::Force, 0, 4.f / 2 * kStep},
                          {ForceMode::Acceleration, 0, 4 * kStep},
                          {ForceMode::Impulse, 2, 2},
                          {ForceMode::VelocityChange, 4, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        GameObject* o = Crate("crate", {0, 0, 0}, Vec3::One(), 2);
        auto* rb = o->GetComponent<Rigidbody>();
        rb->AddForce({4, 0, 0}, c.mode);
        EXPECT_NEAR(rb->velocity().x, c.expectedNow, 1e-5f);
        Steps(1);
        EXPECT_NEAR(rb->velocity().x, c.expectedAfterStep, 1e-5f);
        // The next case puts its crate in the same spot, so this one must be gone before another
        // step runs.
        engine::Object::DestroyImmediate(o);
    }
    GameObject* turned = Crate("turned", {0, 0, 0});
    turned->transform()->SetEulerAngles({0, 90, 0});
    auto* rb = turned->GetComponent<Rigidbody>();
    // No step runs between the turn and the push, so the relative force has to use the rotation
    // just given to the transform.
    rb->AddRelativeForce({0, 0, 1}, ForceMode::VelocityChange);
    ExpectNear(rb->velocity(), {1, 0, 0}, 1e-5f);  // its forward is the world's +x
}

TEST_F(Rigidbody3DTest, FrozenAxesNeitherMoveNorTurn) {
    World().SetGravity({0, 0, 0});
    GameObject* head = Crate("head", {0, 0, 0});
    auto* rb = head->GetComponent<Rigidbody>();
    rb->SetAngularVelocity({1, 1, 1});
    rb->SetConstraints(RigidbodyConstraints::FreezePositionX |
                       RigidbodyConstraints::FreezeRotation);
    EXPECT_EQ(rb->angularVelocity(), Vec3(0, 0, 0)) << "freezing stops the spin it had";
    EXPECT_TRUE(rb->freezeRotation());
    rb->AddForce({3, 3, 0}, ForceMode::VelocityChange);
    rb->AddTorque({5, 5, 5}, ForceMode::VelocityChange);
    // In 0.2 s a speed of 3 covers 0.6 along the free y axis, while the equal push along x must
    // leave the position at exactly 0.
    Steps(10);
    EXPECT_EQ(head->transform()->position().x, 0);
    EXPECT_GT(head->transform()->position().y, 0.5f);
    ExpectNear(head->transform()->eulerAngles(), {0, 0, 0}, 1e-4f);

    // Clearing the rotation freeze must take away only the rotation flags and leave the frozen x
    // position in place.
    rb->SetFreezeRotation(false);
    EXPECT_EQ(rb->constraints(), RigidbodyConstraints::FreezePositionX);
    rb->SetConstraints(RigidbodyConstraints::None);
    rb->AddTorque({0, 5, 0}, ForceMode::VelocityChange);
    Steps(5);
    EXPECT_GT(std::fabs(head->transform()->eulerAngles().y), 1);
}

TEST_F(Rigidbody3DTest, ExplosionsPushAwayAndFadeWithDistance) {
    World().SetGravity({0, 0, 0});
    GameObject* near = Crate("near", {1, 0, 0});
    GameObject* far = Crate("far", {0, 0, -3});
    GameObject* outside = Crate("outside", {0, 6, 0});
    // The push falls off linearly with the distance to the crate's centre: 10 * (1 - 1/4) = 7.5 at
    // distance 1, 2.5 at distance 3, and nothing at 6, beyond the radius of 4. Each crate weighs 1
    // kg, so the impulse equals the velocity gained.
    for (GameObject* o : {near, far, outside})
        o->GetComponent<Rigidbody>()->AddExplosionForce(10, {0, 0, 0}, 4, 0, ForceMode::Impulse);
    Vec3 vNear = near->GetComponent<Rigidbody>()->velocity();
    Vec3 vFar = far->GetComponent<Rigidbody>()->velocity();
    ExpectNear(vNear, {10 * (1 - 1.f / 4), 0, 0}, 1e-4f);
    ExpectNear(vFar, {0, 0, -10 * (1 - 3.f / 4)}, 1e-4f);
    EXPECT_EQ(outside->GetComponent<Rigidbody>()->velocity(), Vec3(0, 0, 0));
    // Radius 0: full strength however far; the upwards modifier adds lift.
    outside->GetComponent<Rigidbody>()->AddExplosionForce(10, {6, 6, 0}, 0, 1, ForceMode::Impulse);
    // The blast sits at the crate's height, 6 to its right, so without the modifier the push would
    // run purely along -x. The modifier tilts the direction upwards but leaves the strength at 10.
    // The crate was at rest until now, so this speed comes from the second blast alone.
    Vec3 v = outside->GetComponent<Rigidbody>()->velocity();
    EXPECT_NEAR(v.Length(), 10, 1e-4f);
    EXPECT_LT(v.x, 0);
    EXPECT_GT(v.y, 0);
}

TEST_F(Rigidbody3DTest, CollidersAddedAtRunTimeJoinTheBodyAndMoveItsCentreOfMass) {
    Floor();
    GameObject* piece = Object("piece", {0, 2, 0});
    // The body comes first here, with no collider to take its mass centre from, so that centre
    // starts at the object's origin and must follow once the box is added and shifted.
    auto* rb = piece->AddComponent<Rigidbody>();
    EXPECT_EQ(rb->centerOfMass(), Vec3(0, 0, 0));
    auto* box = piece->AddComponent<engine::BoxCollider>();
    box->SetCenter({1, 0, 0});
    EXPECT_TRUE(box->hasShape());
    EXPECT_EQ(box->attachedRigidbody(), rb);
    ExpectNear(rb->centerOfMass(), {1, 0, 0}, 1e-5f);
    ExpectNear(rb->position(), {0, 2, 0}, 1e-5f);  // the object stays where it is

    // A fragment made at run time: a convex hull and a body, then an explosion.
    GameObject* fragment = Object("fragment", {5, 1, 0});
    auto* hull = fragment->AddComponent<engine::MeshCollider>();
    EXPECT_TRUE(hull->SetPoints(Tetrahedron({0, 0, 0}, 0.5f)));
    auto* fragmentBody = fragment->AddComponent<Rigidbody>();
    EXPECT_TRUE(hull->hasShape());
    // The blast is centred 1 m below the fragment, so the push has to point upwards.
    fragmentBody->AddExplosionForce(5, {5, 0, 0}, 3, 0, ForceMode::Impulse);
    EXPECT_GT(fragmentBody->velocity().y, 0);
    // A cut piece: the hull comes from the mesh the piece shows.
    GameObject* cut = Object("cut", {-5, 1, 0});
    cut->AddComponent<engine::MeshFilter>()->SetSharedMesh(
        engine::primitives::Box({0.6f, 0.4f, 0.6f}));
    auto* cutHull = cut->AddComponent<engine::MeshCollider>();
    cut->AddComponent<Rigidbody>();
    EXPECT_TRUE(cutHull->hasShape());
    // A hull waiting for its mesh takes shape once it is handed one.
    GameObject* shard = Object("shard", {0, 1, 5});
    auto* shardHull = shard->AddComponent<engine::MeshCollider>();
    shard->AddComponent<Rigidbody>();
    EXPECT_FALSE(shardHull->hasShape());
    // The body already exists at this point, so the new shape has to join it without the component
    // being added again.
    shardHull->SetSharedMesh(engine::primitives::Box({0.8f, 0.8f, 0.8f}));
    EXPECT_TRUE(shardHull->hasShape());
    Steps(200);
    EXPECT_NEAR(cut->transform()->position().y, 0.2f, 0.03f) << "it rests on its 0.4 tall hull";
    EXPECT_NEAR(shard->transform()->position().y, 0.4f, 0.03f) << "and this one on its 0.8 hull";
    EXPECT_NEAR(piece->transform()->position().y, 0.5f, 0.03f);
    // How the fragment lands is not fixed, so its origin, one corner of the hull, may lie on the
    // floor or up to about 0.29 above it, when the slanted face is underneath. The bounds leave
    // room for each of these poses.
    EXPECT_GT(fragment->transform()->position().y, -0.05f) << "the hull rests on the floor";
    EXPECT_LT(fragment->transform()->position().y, 0.6f);
}

TEST_F(Rigidbody3DTest, BadNumbersAreRefusedWithAWarningNamingTheObject) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    GameObject* crate = Crate("Crate", {0, 0, 0});
    auto* rb = crate->GetComponent<Rigidbody>();
    // Three refused masses, together with the velocity, force and move below, make the six
    // warnings. The mass keeps its last good value, 1.
    for (float bad : {0.f, -2.f, nan}) rb->SetMass(bad);
    EXPECT_EQ(rb->mass(), 1);
    rb->SetVelocity({nan, 0, 0});
    rb->AddForce({0, nan, 0});
    rb->MovePosition({nan, 0, 0});
    EXPECT_EQ(log_.Count(LogLevel::Warning, "\"Crate\""), 6) << log_.Dump();
    EXPECT_EQ(rb->velocity(), Vec3(0, 0, 0));

    GameObject* flat = Object("Flat", {3, 0, 0});
    auto* hull = flat->AddComponent<engine::MeshCollider>();
    // All four points have z = 0, so they span no volume and cannot make a hull.
    EXPECT_FALSE(hull->SetPoints({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}));
    EXPECT_FALSE(hull->hasShape()) << "never a good hull: no shape";
    EXPECT_EQ(log_.Count(LogLevel::Warning, "MeshCollider on \"Flat\""), 2) << log_.Dump();

    crate->transform()->SetPosition({nan, 0, 0});
    // Two frames run with the bad position still on the transform, yet one warning is expected,
    // not one per frame.
    Steps(2);
    EXPECT_TRUE(std::isfinite(rb->position().x));
    EXPECT_EQ(log_.Count(LogLevel::Warning, "3D body stays where it was"), 1);
}

TEST_F(Rigidbody3DTest, WithoutItsBodyAColliderIsSceneryUntilTheBodyComesBack) {
    GameObject* crate = Crate("crate", {0, 3, 0});
    auto* rb = crate->GetComponent<Rigidbody>();
    auto* box = crate->GetComponent<engine::BoxCollider>();
    Steps(5);
    rb->SetEnabled(false);
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    EXPECT_TRUE(box->hasShape());
    // With its body disabled the crate hangs in mid-air as fixed scenery. It must not shift at
    // all, even with a ball landing on it, so the later comparison is exact.
    float held = crate->transform()->position().y;
    GameObject* ball = Object("ball", {0, 5, 0});
    ball->AddComponent<engine::SphereCollider>()->SetRadius(0.25f);
    ball->AddComponent<Rigidbody>();
    Steps(100);
    EXPECT_EQ(crate->transform()->position().y, held);
    // Half the crate's height, 0.5, plus the ball's radius, 0.25.
    EXPECT_NEAR(ball->transform()->position().y, held + 0.75f, 0.02f)
        << "the ball rests on the crate";
    rb->SetEnabled(true);
    EXPECT_EQ(box->attachedRigidbody(), rb);
    // 20 steps are 0.4 s, enough to fall about 0.8 from rest.
    Steps(20);
    EXPECT_LT(crate->transform()->position().y, held - 0.5f) << "and it falls again";
}

TEST_F(Rigidbody3DTest, BouncyCollidersBounce) {
    GameObject* floor = Floor();
    floor->GetComponent<engine::BoxCollider>()->SetBounciness(1);
    float highest[2] = {};
    for (int i = 0; i < 2; ++i) {
        GameObject* ball = Object(i ? "bouncy" : "plain", {i * 3.f, 2, 0});
        // The floor is fully bouncy for both balls, so the difference comes from the ball: one
        // with bounciness 0 must not rebound even from such a floor.
        ball->AddComponent<engine::SphereCollider>()->SetBounciness(i ? 1.f : 0.f);
        ball->AddComponent<Rigidbody>();
    }
    // The fall of 1.5 m takes about 0.55 s and these steps 0.8 s. Measuring earlier would record
    // the starting height of 2 as the highest point of both balls.
    Steps(40);  // past the first bounce
    for (int step = 0; step < 60; ++step) {
        Steps(1);
        highest[0] = std::max(highest[0], GameObject::Find("plain")->transform()->position().y);
        highest[1] = std::max(highest[1], GameObject::Find("bouncy")->transform()->position().y);
    }
    EXPECT_LT(highest[0], 0.55f) << "the plain ball stays on the floor (resting at 0.5)";
    EXPECT_GT(highest[1], 1.5f);
}

// A box added at run time around an off-centre piece rests where the piece's mesh touches the
// floor, under the object's scale; without a mesh it keeps its size and says so.
TEST_F(Rigidbody3DTest, BoxFittedToItsMeshRestsOnTheMeshsLowestPoint) {
    Floor();
    auto mesh = engine::primitives::Box({0.5f, 0.2f, 0.4f});
    std::vector<Vec3> shifted;
    // The box mesh is 0.2 tall about its origin; lifted by 0.3 it spans y 0.2 to 0.4, so its
    // object's origin lies below it.
    for (Vec3 v : mesh->vertices()) shifted.push_back(v + Vec3{0, 0.3f, 0});
    mesh->SetVertices(shifted);
    GameObject* piece = Object("piece", {0, 2, 0});
    piece->transform()->SetLocalScale({1, 2, 1});
    piece->AddComponent<engine::MeshFilter>()->SetSharedMesh(mesh);
    auto* box = piece->AddComponent<engine::BoxCollider>();
    ASSERT_TRUE(box->FitToMesh());
    // Size and centre are in the object's own units, so the y scale of 2 does not show in them; it
    // applies on top, when the shape is placed in the world.
    ExpectNear(box->size(), {0.5f, 0.2f, 0.4f}, 1e-5f);
    ExpectNear(box->center(), {0, 0.3f, 0}, 1e-5f);
    // Turning is frozen so that the piece lands upright and its height depends on the fitted box
    // alone.
    piece->AddComponent<Rigidbody>()->SetConstraints(RigidbodyConstraints::FreezeRotation);
    Steps(150);
    // The mesh's bottom, 0.2 above the origin and doubled by the scale, lies on the floor.
    EXPECT_NEAR(piece->transform()->position().y, -0.4f, 0.02f);

    GameObject* bare = Object("bare", {5, 2, 0});
    auto* plain = bare->AddComponent<engine::BoxCollider>();
    EXPECT_FALSE(plain->FitToMesh());
    ExpectNear(plain->size(), Vec3::One(), 0);
    EXPECT_EQ(log_.Count(LogLevel::Warning, "\"bare\""), 1);
}

// A hull's mass sits where its points are, not at its object's origin: pieces cut from one
// mesh share an origin but spin and fly about their own middles.
TEST_F(Rigidbody3DTest, AHullsCentreOfMassIsAmongItsPoints) {
    GameObject* piece = Object("piece", {0, 5, 0});
    piece->transform()->SetLocalScale({2, 1, 1});
    auto* hull = piece->AddComponent<engine::MeshCollider>();
    ASSERT_TRUE(hull->SetPoints(Tetrahedron({1, 0, 0}, 0.5f)));
    // The expected centre is the middle of the points' extents, x (2 + 3) / 2 = 2.5, not the
    // average of the four corners, which would be 2.25.
    auto* body = piece->AddComponent<Rigidbody>();
    // The points span x 1..1.5 (2..3 scaled), y and z 0..0.5.
    ExpectNear(body->worldCenterOfMass(), {2.5f, 5.25f, 0.25f}, 1e-3f);
    // The blast shares the y and z of the mass centre, so the push runs along x alone; measured
    // from the object's origin, it would point the other way along z. Radius 0 means no fading
    // with distance.
    body->AddExplosionForce(100, {0, 5.25f, 0.25f}, 0);
    Steps(1);
    EXPECT_GT(body->velocity().x, 1) << "pushed away along x, from the side it lies on";
    EXPECT_NEAR(body->velocity().z, 0, 1e-3f);
}
