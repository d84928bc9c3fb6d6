/*
 * Turns two mirrored paddles between a rest angle and a raised angle in the physics step. Start
 * sets the hinges and the rest pose and looks for a level among the parents. After that both
 * Update and FixedUpdate feed the result of InPlay to press_, and FixedUpdate picks the angle from
 * press_.Held().
 */
#include "gimmicks/Flipper.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/runtime/MissingFields.h"
#include "platform/serialize/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(Flipper, engine::Component)

void Flipper::Reflect(engine::Reflector<Flipper>& r) {
    r.Field("flipperInitialAngle", &Flipper::flipperInitialAngle)
        .Field("flipperLeftRb", &Flipper::flipperLeftRb)
        .Field("flipperRightRb", &Flipper::flipperRightRb)
        .Field("flipperAngle", &Flipper::flipperAngle)
        .Field("newCenterOfMassLeft", &Flipper::newCenterOfMassLeft)
        .Field("newCenterOfMassRight", &Flipper::newCenterOfMassRight)
        .Field("flipperAudio", &Flipper::flipperAudio);
}

void Flipper::Start() {
    engine::MissingFields missing;
    missing.Note(static_cast<bool>(flipperLeftRb), "flipperLeftRb")
        .Note(static_cast<bool>(flipperRightRb), "flipperRightRb")
        .Note(static_cast<bool>(flipperAudio), "flipperAudio");
    if (!missing.empty())
        engine::Log::Warning("Flipper \"{}\": no {}; the rest of it works", gameObject()->name(),
                             missing.names());
    // The centres of mass go in before the first moveTo, so even the move to the rest angle turns
    // about the hinges.
    if (engine::Rigidbody2D* left = flipperLeftRb.get()) left->SetCenterOfMass(newCenterOfMassLeft);
    if (engine::Rigidbody2D* right = flipperRightRb.get())
        right->SetCenterOfMass(newCenterOfMassRight);
    moveTo(flipperInitialAngle);
    level_ = GetComponentInParent<ILevelPlayState>();
    // Remembers whether a level was found at start. InPlay needs this to tell a flipper without a
    // level, which plays, from one whose level_ has since become null, which does not.
    inLevel_ = static_cast<bool>(level_);
}

bool Flipper::InPlay() const {
    if (engine::Time::timeScale() <= 0) return false;
    if (!inLevel_) return true;
    const ILevelPlayState* level = level_.get();
    return level && level->IsBeingPlayed();
}

// The target is set anew every step, so the paddles snap to it within one step and stay there.
void Flipper::FixedUpdate() {
    press_.Track(InPlay());
    if (!press_.Held()) {
        moveTo(flipperInitialAngle);
        return;
    }
    moveTo(flipperAngle);
    if (engine::AudioSource* sound = flipperAudio.get()) sound->Play();
}

void Flipper::moveTo(float degrees) {
    // With the default angles the left paddle goes from 15 to -45 and the right one from -15 to
    // 45.
    if (engine::Rigidbody2D* left = flipperLeftRb.get()) left->MoveRotation(-degrees);
    if (engine::Rigidbody2D* right = flipperRightRb.get()) right->MoveRotation(degrees);
}
