// Per-fixed-step cost of one character against the bare 3D physics of the same bodies.
//
// The character: an 11-body 3D ragdoll (capsules joined by limb joints, the chest held to the
// world by a fixed joint) with 27 outline senders on its bones, its manager, and the 2D outline
// whose 27 points follow the senders every step and whose polygon is rebuilt every 0.1 s. The
// limbs are pushed every half second so that the body keeps swinging. One frame of 0.02 s is one
// fixed step.
//
// Measured through the engine: the whole frame, the 3D world's step inside it, and the outline's
// own work (point following and rebuilds). Baseline: the same bodies, joints, pushes and solver
// settings built directly in Bullet and stepped with nothing around them. The two step in turn,
// each going first every other step; the figure is the median of the steps' ratios. It is taken
// as the game runs (the engine's physics settings and the outline's own rebuild tolerance), and
// again with every 3D body a compound and the outline rebuilt on every timer tick (reported).
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Comparison.h"

#include "humans/ColliderPointReceiver.h"
#include "humans/HumanBase.h"
#include "humans/RagdollDynamicCollider2D.h"
#include "humans/RagdollManager.h"
#include "math/Angles.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/physics2d/PolygonCollider2D.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/physics3d/CapsuleCollider.h"
#include "platform/physics3d/CharacterJoint.h"
#include "platform/physics3d/FixedJoint.h"
#include "platform/physics3d/Physics3DWorld.h"
#include "platform/physics3d/Rigidbody.h"

namespace {

using Clock = std::chrono::steady_clock;
using math::Vec3;

// Every step on both sides lasts this long: it is passed to the engine's Frame, to Bullet's
// stepSimulation and into the damping formula in AddBody.
constexpr float kStep = 0.02f;
constexpr int kWarmUpSteps = 100;
// In steps: 25 steps of 0.02 s make the half second between pushes. BareWorld::Step and PushEngine
// both count with it, so the two sides are pushed on the same steps.
constexpr int kPushEvery = 25;
constexpr int kSolverIterations = 10;  // the engine's default
// Softness and correction go to all six axes of each bare joint in AddJoint. Changing either
// changes the baseline, and so the reported ratio, without touching the engine side.
constexpr float kJointSoftness = 2e-3f;
constexpr float kJointCorrection = 0.2f;

// One body of the ragdoll, read by both builders so that they make the same figure. Positions are
// world points in the rest pose, where no body is rotated. The bare side takes only x and y and
// puts 0 for z, so a row with a nonzero z would make the two figures differ.
struct Bone {
    const char* name;
    Vec3 center;
    // The height covers the whole capsule with its round ends; AddBody takes two radii off it for
    // Bullet.
    float radius, height;
    int direction;  // 0 x, 1 y
    float mass;
    int parent;  // -1: held to the world
    Vec3 joint;  // world point of the joint with the parent
};

// Rows are referred to by index: from the parent column, from kPushes and from kOutline.
// LowerArm_L, for example, names parent 3, which is UpperArm_L. Inserting or moving a row means
// renumbering all three; appending one at the end does not.
const Bone kBones[] = {
    {"Chest", {0, 1.45f, 0}, 0.18f, 0.5f, 0, 10, -1, {0, 1.45f, 0}},
    {"Hips", {0, 1.0f, 0}, 0.15f, 0.4f, 0, 8, 0, {0, 1.2f, 0}},
    {"Head", {0, 1.9f, 0}, 0.12f, 0.3f, 1, 4, 0, {0, 1.72f, 0}},
    {"UpperArm_L", {-0.45f, 1.55f, 0}, 0.06f, 0.35f, 0, 2, 0, {-0.27f, 1.55f, 0}},
    {"UpperArm_R", {0.45f, 1.55f, 0}, 0.06f, 0.35f, 0, 2, 0, {0.27f, 1.55f, 0}},
    {"LowerArm_L", {-0.8f, 1.55f, 0}, 0.05f, 0.35f, 0, 1.5f, 3, {-0.62f, 1.55f, 0}},
    {"LowerArm_R", {0.8f, 1.55f, 0}, 0.05f, 0.35f, 0, 1.5f, 4, {0.62f, 1.55f, 0}},
    {"Thigh_L", {-0.12f, 0.65f, 0}, 0.08f, 0.45f, 1, 5, 1, {-0.12f, 0.87f, 0}},
    {"Thigh_R", {0.12f, 0.65f, 0}, 0.08f, 0.45f, 1, 5, 1, {0.12f, 0.87f, 0}},
    {"Shin_L", {-0.12f, 0.2f, 0}, 0.06f, 0.45f, 1, 3, 7, {-0.12f, 0.42f, 0}},
    {"Shin_R", {0.12f, 0.2f, 0}, 0.06f, 0.45f, 1, 3, 8, {0.12f, 0.42f, 0}},
};
// Follows the table by itself, 11 for the rows above. The "11-body" text given to bench::Report is
// fixed and has to be changed by hand.
constexpr int kBoneCount = sizeof(kBones) / sizeof(kBones[0]);

// The pushes that keep the body moving: bone, impulse.
struct Push {
    int bone;
    Vec3 impulse;
};
// The pushes hit LowerArm_L (5), Shin_R (10) and Head (2). Both sides apply them with a sign that
// flips from one push to the next, so the impulses do not pile up in one direction.
const Push kPushes[] = {{5, {2, 1, 0.5f}}, {10, {-3, 0, 0}}, {2, {0, 0, 1}}};

// An outline vertex: the bone whose sender carries it, and its world position in the rest pose.
// The type is set on both the sender and the receiver of the vertex.
struct OutlinePoint {
    ColliderPointType type;
    int bone;
    Vec3 at;
};

// Around the silhouette in the rest pose, in path order.
const OutlinePoint kOutline[] = {
    {ColliderPointType::Head_Top_Right, 2, {0.1f, 2.02f, 0}},
    {ColliderPointType::Head_Top_Left, 2, {-0.1f, 2.02f, 0}},
    {ColliderPointType::Head_Ear_Left, 2, {-0.12f, 1.9f, 0}},
    {ColliderPointType::Neck_Left, 0, {-0.08f, 1.72f, 0}},
    {ColliderPointType::OutElbow_Left, 3, {-0.6f, 1.62f, 0}},
    {ColliderPointType::OutHand_Left, 5, {-1.0f, 1.6f, 0}},
    {ColliderPointType::InHand_Left, 5, {-1.0f, 1.5f, 0}},
    {ColliderPointType::InElbow_Left, 3, {-0.6f, 1.48f, 0}},
    {ColliderPointType::Spine_Left, 0, {-0.18f, 1.3f, 0}},
    {ColliderPointType::Hip_Left, 1, {-0.2f, 0.95f, 0}},
    {ColliderPointType::OutKnee_Left, 7, {-0.22f, 0.45f, 0}},
    {ColliderPointType::OutFoot_Left, 9, {-0.2f, -0.02f, 0}},
    {ColliderPointType::InFoot_Left, 9, {-0.04f, -0.02f, 0}},
    {ColliderPointType::InKnee_Left, 7, {-0.04f, 0.45f, 0}},
    {ColliderPointType::Crotch, 1, {0, 0.8f, 0}},
    {ColliderPointType::InKnee_Right, 8, {0.04f, 0.45f, 0}},
    {ColliderPointType::InFoot_Right, 10, {0.04f, -0.02f, 0}},
    {ColliderPointType::OutFoot_Right, 10, {0.2f, -0.02f, 0}},
    {ColliderPointType::OutKnee_Right, 8, {0.22f, 0.45f, 0}},
    {ColliderPointType::Hip_Right, 1, {0.2f, 0.95f, 0}},
    {ColliderPointType::Spine_Right, 0, {0.18f, 1.3f, 0}},
    {ColliderPointType::InElbow_Right, 4, {0.6f, 1.48f, 0}},
    {ColliderPointType::InHand_Right, 6, {1.0f, 1.5f, 0}},
    {ColliderPointType::OutHand_Right, 6, {1.0f, 1.6f, 0}},
    {ColliderPointType::OutElbow_Right, 4, {0.6f, 1.62f, 0}},
    {ColliderPointType::Neck_Right, 0, {0.08f, 1.72f, 0}},
    {ColliderPointType::Head_Ear_Right, 2, {0.12f, 1.9f, 0}},
};

// ---- through the engine -----------------------------------------------------------------------

// The outline with its own work timed.
class TimedOutline final : public RagdollDynamicCollider2D {
public:
    // Running totals in seconds. CharacterStep sets them to zero after the warm-up and divides
    // them by the number of measured rounds.
    double followSeconds = 0, rebuildSeconds = 0;
    void ManualUpdate() override {
        // The qualified call runs the base class's own work; an unqualified one would come back to
        // this override and recurse without end.
        Timed(rebuildSeconds, [this] { RagdollDynamicCollider2D::ManualUpdate(); });
    }
    void ManualFixedUpdate() override {
        Timed(followSeconds, [this] { RagdollDynamicCollider2D::ManualFixedUpdate(); });
    }

private:
    // Adds the wall time of the call to the given total, so several calls within one frame are
    // summed.
    template <class F>
    static void Timed(double& seconds, F&& work) {
        Clock::time_point start = Clock::now();
        work();
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
};

// Plain pointers to components made inside the engine, freed by nothing here. The bodies stand in
// the order of kBones, so a bone index from any of the tables works as an index into them.
struct EngineCharacter {
    std::vector<engine::Rigidbody*> bodies;
    TimedOutline* outline = nullptr;
    engine::PolygonCollider2D* polygon = nullptr;
};

EngineCharacter BuildEngineCharacter() {
    EngineCharacter c;
    engine::GameObject* root = engine::GameObject::Create("Human");
    auto* human = root->AddComponent<HumanBase>();
    human->HumanReactions.resize(4);
    for (const Bone& b : kBones) {
        engine::GameObject* o = engine::GameObject::Create(b.name, root->transform());
        o->transform()->SetPosition(b.center);
        auto* body = o->AddComponent<engine::Rigidbody>();
        body->SetMass(b.mass);
        auto* capsule = o->AddComponent<engine::CapsuleCollider>();
        capsule->SetRadius(b.radius);
        capsule->SetHeight(b.height);
        capsule->SetDirection(b.direction);
        c.bodies.push_back(body);
    }
    // Joints get a second pass because a joint needs its parent's body. With all bodies made
    // first, a row may name a parent that stands below it in the table.
    for (int i = 0; i < kBoneCount; ++i) {
        const Bone& b = kBones[i];
        engine::GameObject* o = c.bodies[static_cast<size_t>(i)]->gameObject();
        if (b.parent < 0) {
            // The chest's joint is given no connected body, which is what holds it to the world.
            // The bare side does the same with Bullet's fixed body.
            o->AddComponent<engine::FixedJoint>();
            continue;
        }
        auto* joint = o->AddComponent<engine::CharacterJoint>();
        // The anchor is relative to the bone's own center. A plain difference is enough because
        // the bones start unrotated: for Hips, 1.2 - 1.0 puts the anchor 0.2 above the center.
        joint->SetAnchor(b.joint - b.center);
        joint->SetConnectedBody(c.bodies[static_cast<size_t>(b.parent)]);
    }
    engine::GameObject* outline = engine::GameObject::Create("Outline");
    outline->AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Kinematic);
    c.polygon = outline->AddComponent<engine::PolygonCollider2D>();
    c.outline = outline->AddComponent<TimedOutline>();
    c.outline->collider2D = c.polygon;
    c.outline->human = human;
    std::vector<math::Vec2> rest;
    for (const OutlinePoint& p : kOutline) {
        engine::Transform* bone = c.bodies[static_cast<size_t>(p.bone)]->transform();
        engine::GameObject* sender = engine::GameObject::Create("Sender", bone);
        // Sender and point start at the same world position, so the outline begins in its rest
        // shape. The sender is a child of the bone and swings with it, while the point is a child
        // of the outline object.
        sender->transform()->SetPosition(p.at);
        sender->AddComponent<ColliderPointSender>()->SetRagdollPointType(p.type);
        engine::GameObject* point = engine::GameObject::Create("Point", outline->transform());
        point->transform()->SetPosition(p.at);
        point->AddComponent<ColliderPointReceiver>()->SetRagdollPointType(p.type);
        // Points and rest vertices are added in the same pass, so entry i of both belongs to row i
        // of kOutline. The row order is therefore the order of the polygon's path.
        c.outline->polygonPoints.push_back(point->transform());
        rest.push_back({p.at.x, p.at.y});
    }
    c.polygon->SetPath(0, rest);
    auto* manager = engine::GameObject::Create("Manager")->AddComponent<RagdollManager>();
    manager->human = human;
    manager->rotateTarget = engine::GameObject::Create("Spinner")->transform();
    return c;
}

// ---- bare Bullet ------------------------------------------------------------------------------

struct BareWorld {
    // Declaration order matters here. The dispatcher takes the configuration and the world takes
    // all four objects above it, so they must be built first. On destruction the order reverses:
    // joints go before bodies, bodies before their motion states and shapes, and the world after
    // all of these.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btDefaultMotionState>> motions;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;

    BareWorld() {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.getSolverInfo().m_numIterations = kSolverIterations;
        // Bodies come first, because AddJoint looks up both of its bodies by index.
        for (const Bone& b : kBones) AddBody(b);
        for (int i = 0; i < kBoneCount; ++i) AddJoint(i);
    }
    // The world holds raw pointers and owns none of these objects, so they are taken out before
    // the vectors free them. Joints leave first because each refers to its bodies, which keep a
    // list of the constraints on them.
    ~BareWorld() {
        for (auto& j : joints) world.removeConstraint(j.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
    }
    void AddBody(const Bone& b) {
        // Bullet's capsule height is only the straight part between the centers of the round ends.
        // For Chest that is 0.5 - 2 * 0.18 = 0.14. A row needs a height of at least twice its
        // radius, or this turns negative.
        float straight = b.height - 2 * b.radius;
        std::unique_ptr<btCollisionShape> shape;
        if (b.direction == 0)
            shape = std::make_unique<btCapsuleShapeX>(b.radius, straight);
        else
            shape = std::make_unique<btCapsuleShape>(b.radius, straight);
        btVector3 inertia;
        shape->calculateLocalInertia(b.mass, inertia);
        btTransform pose(btQuaternion::getIdentity(), btVector3(b.center.x, b.center.y, 0));
        auto motion = std::make_unique<btDefaultMotionState>(pose);
        btRigidBody::btRigidBodyConstructionInfo info(b.mass, motion.get(), shape.get(), inertia);
        auto body = std::make_unique<btRigidBody>(info);
        // Bullet multiplies the angular velocity by (1 - damping)^dt at each step. Solving for a
        // factor of 1 / (1 + 0.05 * dt) gives this expression: at 0.02 s the damping is about
        // 0.0488, and each step divides the spin by 1.001. Linear damping stays 0.
        body->setDamping(0, 1 - std::pow(1 + 0.05f * kStep, -1 / kStep));
        world.addRigidBody(body.get());
        shapes.push_back(std::move(shape));
        motions.push_back(std::move(motion));
        bodies.push_back(std::move(body));
    }
    void AddJoint(int i) {
        const Bone& b = kBones[i];
        btRigidBody& own = *bodies[static_cast<size_t>(i)];
        // The joint's frame is set up once in world space, unrotated, and then expressed in each
        // body's own space. Both frames coincide at the start, so the joint begins with no error
        // to correct.
        btTransform frameWorld(btMatrix3x3::getIdentity(), btVector3(b.joint.x, b.joint.y, 0));
        btTransform inOwn = own.getWorldTransform().inverse() * frameWorld;
        btRigidBody& other = b.parent < 0 ? btTypedConstraint::getFixedBody()
                                          : *bodies[static_cast<size_t>(b.parent)];
        btTransform inOther = other.getWorldTransform().inverse() * frameWorld;
        // With the world as parent, the world frame is used directly as the frame on the fixed
        // body's side.
        if (b.parent < 0) inOther = frameWorld;
        // The parent is body A and the bone body B, and the frames must be passed in the same
        // order. Swapping them would reverse the sense of the uneven limit on axis 3.
        auto c = std::make_unique<btGeneric6DofSpring2Constraint>(other, own, inOther, inOwn);
        // Axes 0 to 2 are linear and 3 to 5 angular. Equal lower and upper limits lock an axis, so
        // each joint holds its point, and the chest's joint holds its rotation too.
        for (int axis = 0; axis < 3; ++axis) c->setLimit(axis, 0, 0);
        if (b.parent < 0) {
            for (int axis = 3; axis < 6; ++axis) c->setLimit(axis, 0, 0);
        } else {
            c->setLimit(3, -20 * math::kDegToRad, 70 * math::kDegToRad);
            c->setLimit(4, -40 * math::kDegToRad, 40 * math::kDegToRad);
            c->setLimit(5, -40 * math::kDegToRad, 40 * math::kDegToRad);
        }
        for (int axis = 0; axis < 6; ++axis) {
            // A locked axis is one resting against its limit, so these stop parameters govern the
            // locks as well as the angular ranges. An error reduction of 0.2 aims to remove a
            // fifth of the remaining error per step.
            c->setParam(BT_CONSTRAINT_STOP_CFM, kJointSoftness, axis);
            c->setParam(BT_CONSTRAINT_STOP_ERP, kJointCorrection, axis);
        }
        c->setOverrideNumSolverIterations(kSolverIterations);
        // The flag turns off collisions between the two linked bodies. Some of them overlap at
        // rest: the end centers of Hips and Thigh_L are about 0.217 apart while their radii add up
        // to 0.23, so contacts would fight the joint.
        world.addConstraint(c.get(), true);
        joints.push_back(std::move(c));
    }
    void Step(int step) {
        if (step % kPushEvery == 0) {
            for (const Push& p : kPushes) {
                btRigidBody& body = *bodies[static_cast<size_t>(p.bone)];
                // An impulse does not wake a sleeping Bullet body, so it is activated first.
                body.activate(true);
                // The sign follows the number of the push: plus at step 0, minus at 25, plus at
                // 50.
                float sign = (step / kPushEvery) % 2 ? -1.f : 1.f;
                body.applyCentralImpulse(btVector3(p.impulse.x, p.impulse.y, p.impulse.z) * sign);
            }
        }
        // With zero substeps Bullet does not split or accumulate time: each call advances the
        // world by exactly one step of the given length.
        world.stepSimulation(kStep, 0, kStep);
    }
};

// The engine's twin of the push in BareWorld::Step. Interval, sign and impulses must stay the same
// in both, or the two bodies swing differently and the ratio compares unlike work.
void PushEngine(const EngineCharacter& c, int step) {
    if (step % kPushEvery != 0) return;
    float sign = (step / kPushEvery) % 2 ? -1.f : 1.f;
    for (const Push& p : kPushes)
        c.bodies[static_cast<size_t>(p.bone)]->AddForce(p.impulse * sign,
                                                        engine::ForceMode::Impulse);
}

// An engine over an assets folder holding only physics settings (the character is built in
// code).
struct TempAssets {
    std::filesystem::path path;
    TempAssets() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "ragdoll-bench-XXXXXX").string();
        // mkdtemp writes the final name over the X characters in place, which is why the pattern
        // is a modifiable string. If it fails, the path stays empty and the destructor removes
        // nothing.
        if (mkdtemp(pattern.data()) != nullptr) path = pattern;
    }
    ~TempAssets() {
        // Taking the error code keeps remove_all from throwing out of the destructor when the
        // folder cannot be deleted.
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
};

struct EngineWith {
    // Declared before the engine so that it is destroyed after it: the folder stays on disk for
    // the engine's whole life.
    TempAssets assets;
    std::unique_ptr<engine::Engine> engine;

    explicit EngineWith(const char* physicsSettings) {
        std::filesystem::create_directories(assets.path / "settings");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the engine is constructed over the folder.
        std::ofstream(assets.path / "settings" / "physics.json") << physicsSettings;
        engine::EngineOptions options;
        options.assetsRoot = assets.path;
        options.headless = true;
        engine = std::make_unique<engine::Engine>(options);
    }
};

struct Setup {
    const char* name;
    const char* physicsSettings;            // the settings file's text
    std::optional<float> rebuildTolerance;  // none: the outline's own
    bench::Goal goal;
};

// One fixed step of the character through the engine and one of the bare bodies, in turn first.
void CharacterStep(benchmark::State& state, const Setup& setup) {
    engine::Log::SetConsoleEnabled(false);
    engine::LogCapture log;
    EngineWith eng(setup.physicsSettings);
    EngineCharacter character = BuildEngineCharacter();
    // This tests whether a value is present, not what it is, so a tolerance of 0 is still applied.
    if (setup.rebuildTolerance) character.outline->rebuildTolerance = *setup.rebuildTolerance;
    BareWorld bare;
    int step = 0, bareStep = 0;
    // The warm-up is 2 s of simulated time and covers the pushes at steps 0, 25, 50 and 75. Both
    // counters leave it at 100, so the first measured step is a push step on both sides.
    for (; step < kWarmUpSteps; ++step, ++bareStep) {
        PushEngine(character, step);
        eng.engine->Frame(kStep);
        bare.Step(bareStep);
    }
    character.outline->followSeconds = character.outline->rebuildSeconds = 0;
    const auto& world3d = eng.engine->System<engine::Physics3DWorld>();
    // The world's step time is a running total that already includes the warm-up; only the growth
    // from here on is counted.
    double stepSecondsBefore = world3d.stepSeconds();
    bench::Interleaved timing;
    for (auto _ : state) {
        timing.Round(
            [&] {
                // Each side advances its own counter, so the push schedules agree whichever of the
                // two goes first in a round.
                PushEngine(character, step++);
                eng.engine->Frame(kStep);
            },
            [&] { bare.Step(bareStep++); });
    }
    double n = static_cast<double>(timing.rounds());
    double bareUs = timing.MedianBaselineSeconds() * 1e6;
    // The parts are given as means, unlike the medians of the whole frames. Rebuilds run on a 0.1
    // s timer, about one step in five, so a median over steps would miss their cost.
    double stepUs = (world3d.stepSeconds() - stepSecondsBefore) / n * 1e6;
    double followUs = character.outline->followSeconds / n * 1e6;
    double rebuildUs = character.outline->rebuildSeconds / n * 1e6;
    state.counters["bare_bullet_us"] = bareUs;
    state.counters["engine_frame_us"] = timing.MedianEngineSeconds() * 1e6;
    state.counters["engine_3d_step_us"] = stepUs;
    state.counters["following_us"] = followUs;
    state.counters["rebuild_us_per_step"] = rebuildUs;
    state.counters["ratio"] = timing.MedianRatio();
    state.counters["warnings"] = log.Count(engine::LogLevel::Warning);
    state.counters["outline_pieces"] = character.polygon->shapeCount();
    std::printf(
        "%s: bare Bullet %.1f us/step (median); engine frame %.1f us (x%.2f median of steps); "
        "means per step: 3D step %.1f us, point following %.1f us, rebuilds %.1f us; "
        "%d warnings\n",
        setup.name, bareUs, timing.MedianEngineSeconds() * 1e6, timing.MedianRatio(), stepUs,
        followUs, rebuildUs, log.Count(engine::LogLevel::Warning));
    // The captured log is printed only when there were warnings, since console output is switched
    // off above.
    if (log.Count(engine::LogLevel::Warning) > 0) std::printf("%s\n", log.Dump().c_str());
    bench::Report({std::string("character frame, ") + setup.name, timing.MedianRatio(), setup.goal,
                   1.15, "x",
                   "11-body ragdoll with its 27-point outline following and rebuilt on its 0.1 s "
                   "timer vs the same bodies and joints in bare Bullet, one step each in turn"});
}

// The game's physics settings are the engine's defaults.
const Setup kAsTheGameRuns = {"as the game runs", "{}", std::nullopt, bench::Goal::AtMost};
const Setup kCompoundsAndEveryRebuild = {"compound 3D bodies, outline rebuilt every tick",
                                         R"({"singleShapeBodies3D": false})", 0.f,
                                         bench::Goal::Report};

void BM_CharacterStep(benchmark::State& state) {
    CharacterStep(state, kAsTheGameRuns);
}
void BM_CharacterStepCompoundsAndEveryRebuild(benchmark::State& state) {
    CharacterStep(state, kCompoundsAndEveryRebuild);
}
// The fixed count makes each run cover the same 60 s of simulated time, with 120 rounds of pushes,
// for both setups.
BENCHMARK(BM_CharacterStep)->Iterations(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CharacterStepCompoundsAndEveryRebuild)
    ->Iterations(3000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::Main(argc, argv);
}
