/*
 * Boils the bodies of the 2D and the 3D world down to one 64-bit number. Both worlds feed a single
 * running digest, 2D first, each giving its body count and then the placement and velocities of
 * its bodies. Numbers go in as raw bits and in the worlds' own order, so the smallest difference
 * in a value, or the same bodies in another order, normally changes the result. Joints and
 * contacts are not read.
 */
#include "platform/physicshash/StateHash.h"

#include <bit>

#include "platform/core/EngineCore.h"
#include "platform/physics2d/Physics2DWorld.h"
#include "platform/physics2d/World2D.h"
#include "platform/physics3d/Physics3DWorld.h"
#include "platform/physics3d/World3D.h"

namespace engine::physics {

namespace {

// A btVector3 carries a fourth number that is no part of the vector, so it stays out of the
// digest.
void AddVector(StateDigest& digest, const btVector3& v) {
    digest.Add(v.x());
    digest.Add(v.y());
    digest.Add(v.z());
}

// Box2D keeps its bodies in one list, newest first: the same making and removing gives the
// same order.
void AddBodies(StateDigest& digest, b2World& world) {
    digest.Add(static_cast<uint32_t>(world.GetBodyCount()));
    for (const b2Body* body = world.GetBodyList(); body; body = body->GetNext()) {
        b2Vec2 position = body->GetPosition(), velocity = body->GetLinearVelocity();
        digest.Add(position.x);
        digest.Add(position.y);
        digest.Add(body->GetAngle());
        digest.Add(velocity.x);
        digest.Add(velocity.y);
        digest.Add(body->GetAngularVelocity());
    }
}

// The rotation as its matrix: the numbers Bullet itself steps with, no conversion between.
void AddBodies(StateDigest& digest, btDiscreteDynamicsWorld& world) {
    const btCollisionObjectArray& objects = world.getCollisionObjectArray();
    digest.Add(static_cast<uint32_t>(objects.size()));
    for (int i = 0; i < objects.size(); ++i) {
        const btCollisionObject* object = objects[i];
        const btTransform& placement = object->getWorldTransform();
        AddVector(digest, placement.getOrigin());
        for (int row = 0; row < 3; ++row) AddVector(digest, placement.getBasis()[row]);
        // upcast gives null for an object that is not a rigid body; such an object adds its
        // placement alone.
        if (const btRigidBody* body = btRigidBody::upcast(object)) {
            AddVector(digest, body->getLinearVelocity());
            AddVector(digest, body->getAngularVelocity());
        }
    }
}

}  // namespace

// Takes the lowest byte first by shifting, so the machine's byte order does not matter: 0x01020304
// goes in as 04, 03, 02, 01. The multiplication after each byte makes their order count.
void StateDigest::Add(uint32_t word) {
    for (int byte = 0; byte < 4; ++byte) {
        value_ ^= (word >> (8 * byte)) & 0xffu;
        value_ *= 0x100000001b3ull;
    }
}

// Compares bits, not values: 0.0 and -0.0 are equal as floats but hash differently.
void StateDigest::Add(float value) {
    Add(std::bit_cast<uint32_t>(value));
}

uint64_t StateHash(Physics2DWorld& world2D, Physics3DWorld& world3D) {
    StateDigest digest;
    AddBodies(digest, world2D.impl().world());
    AddBodies(digest, world3D.impl().world());
    return digest.value();
}

uint64_t StateHash() {
    EngineCore& engine = EngineCore::Require("physics::StateHash");
    return StateHash(engine.System<Physics2DWorld>(), engine.System<Physics3DWorld>());
}

}  // namespace engine::physics
