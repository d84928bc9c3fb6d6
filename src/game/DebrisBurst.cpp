/*
 * Throws the rigidbodies under this object apart at start and destroys the object once its
 * lifetime has passed. Start sets the velocities a single time, and Update merely adds up age.
 * EndAllFlyingPieces removes the pieces of the bursts it finds without waiting for that age.
 */
#include "game/DebrisBurst.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "math/Angles.h"
#include "platform/core/FindObjects.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics3d/Rigidbody.h"
#include "platform/runtime/Random.h"
#include "platform/serialize/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(NewGame::DebrisBurst, engine::Component)

namespace NewGame {

void DebrisBurst::Reflect(engine::Reflector<DebrisBurst>& r) {
    r.Field("speed", &DebrisBurst::speed)
        .Field("upward", &DebrisBurst::upward)
        .Field("spin", &DebrisBurst::spin)
        .Field("lifetime", &DebrisBurst::lifetime);
}

void DebrisBurst::Start() {
    std::vector<engine::Rigidbody*> pieces;
    gameObject()->GetComponentsInChildren(pieces);
    for (engine::Rigidbody* piece : pieces) {
        float angle = engine::Random::Range(0.f, 360.f) * math::kDegToRad;
        // Ordering the two ends lets speed be given either way round.
        float s = engine::Random::Range(std::min(speed.x, speed.y), std::max(speed.x, speed.y));
        // The pieces stay in the playfield's plane, where the walls and the floor are.
        piece->SetConstraints(piece->constraints() | engine::RigidbodyConstraints::FreezePositionZ);
        // The lift is added after the random direction: with s 4 and upward 2, an angle of 90
        // degrees gives y 6 and 270 gives y -2.
        piece->SetVelocity({std::cos(angle) * s, std::sin(angle) * s + upward, 0});
        // From degrees to radians; each axis then draws its own turn between -w and w.
        float w = spin * math::kDegToRad;
        piece->SetAngularVelocity({engine::Random::Range(-w, w), engine::Random::Range(-w, w),
                                   engine::Random::Range(-w, w)});
    }
}

void DebrisBurst::EndAllFlyingPieces() {
    std::vector<DebrisBurst*> bursts;
    engine::FindObjectsOfType(bursts);
    for (DebrisBurst* burst : bursts) burst->EndFlyingPieces();
}

void DebrisBurst::EndFlyingPieces() {
    std::vector<engine::Rigidbody*> pieces;
    gameObject()->GetComponentsInChildren(pieces);
    for (engine::Rigidbody* piece : pieces) {
        // Inactive first: a destroyed object keeps its bodies in the world to the frame's end.
        engine::GameObject* object = piece->gameObject();
        object->SetActive(false);
        engine::Object::Destroy(object);
    }
}

void DebrisBurst::Update() {
    if (gone_) return;
    age_ += engine::Time::deltaTime();
    if (age_ < lifetime) return;
    // Set so that a further Update does not ask for destruction again.
    gone_ = true;
    engine::Object::Destroy(gameObject());
}

}  // namespace NewGame
