/*
 * Keeps joint components in step with their constraints in the 3D world. Enabling checks the mass
 * scales and hands the joint to the current world; disabling or destroying it takes it out again
 * through proxy_. An accepted change is stored in its field first and then passed on by Remake,
 * which acts only while there is a proxy, so that settings made on a disabled joint simply wait in
 * the fields.
 */
#include "platform/physics3d/Joint.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/physics3d/CharacterJoint.h"
#include "platform/physics3d/FixedJoint.h"
#include "platform/physics3d/Physics3DWorld.h"
#include "platform/physics3d/Rigidbody.h"
#include "platform/physics3d/World3D.h"
#include "platform/serialize/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(engine::Joint, engine::Component)
ENGINE_REGISTER_COMPONENT(engine::FixedJoint, engine::Joint)
ENGINE_REGISTER_COMPONENT(engine::CharacterJoint, engine::Joint)

namespace engine {

void CharacterJoint::Reflect(Reflector<CharacterJoint>& r) {
    r.Field("axis", &CharacterJoint::axis_)
        .Field("swingAxis", &CharacterJoint::swingAxis_)
        .Field("lowTwistLimit", &CharacterJoint::lowTwistLimit_)
        .Field("highTwistLimit", &CharacterJoint::highTwistLimit_)
        .Field("swing1Limit", &CharacterJoint::swing1Limit_)
        .Field("swing2Limit", &CharacterJoint::swing2Limit_);
}

void Joint::Reflect(Reflector<Joint>& r) {
    r.Field("connectedBody", &Joint::connectedBody_)
        .Field("anchor", &Joint::anchor_)
        .Field("enableCollision", &Joint::enableCollision_)
        .Field("massScale", &Joint::massScale_)
        .Field("connectedMassScale", &Joint::connectedMassScale_);
}

Joint::~Joint() {
    if (proxy_) proxy_->world->RemoveJoint(proxy_);
}

void Joint::OnEnable() {
    Physics3DWorld* world = Physics3DWorld::Current();
    if (!world) return;
    // A template may hold scales the setters would refuse.
    if (!AcceptScale(massScale_, "mass scale")) massScale_ = 1;
    if (!AcceptScale(connectedMassScale_, "connected mass scale")) connectedMassScale_ = 1;
    // Comes after both checks because the world is given the joint itself, not the values: a
    // connected scale of -2 has become 1, with a warning, by the time it is added.
    world->impl().AddJoint(*this);
}

void Joint::OnDisable() {
    if (proxy_) proxy_->world->RemoveJoint(proxy_);
}

// A proxy alone is not enough: a joint can be known to the world and have no constraint, and then
// it does not hold.
bool Joint::isHolding() const {
    return proxy_ && proxy_->constraint;
}

void Joint::Remake() {
    if (proxy_) proxy_->world->RemakeJoint(*proxy_);
}

void Joint::SetConnectedBody(Rigidbody* body) {
    connectedBody_ = body;
    Remake();
}

void Joint::SetAnchor(math::Vec3 anchor) {
    if (!std::isfinite(anchor.x) || !std::isfinite(anchor.y) || !std::isfinite(anchor.z)) {
        Log::Warning("{} on \"{}\": anchor is not finite; ignored",
                     TypeOf(*this) ? TypeOf(*this)->shortName() : "Joint", name());
        return;
    }
    anchor_ = anchor;
    // Must be cleared before Remake, which would otherwise run with the frames of the old anchor
    // still marked as known. The other setters leave the mark as it is.
    if (proxy_) proxy_->framesKnown = false;
    Remake();
}

void Joint::SetEnableCollision(bool enable) {
    enableCollision_ = enable;
    Remake();
}

bool Joint::AcceptScale(float scale, const char* what) const {
    // NaN fails the comparison and infinity fails isfinite, so 0.5 passes while 0, -1 and both of
    // those are refused. On refusal the setters keep the old scale, whereas OnEnable falls back to
    // 1.
    if (scale > 0 && std::isfinite(scale)) return true;
    Log::Warning("{} on \"{}\": {} {} is not a positive number; refused",
                 TypeOf(*this) ? TypeOf(*this)->shortName() : "Joint", name(), what, scale);
    return false;
}

void Joint::SetMassScale(float scale) {
    // Setting the scale the joint already has, such as 1 on a new one, returns here and spares the
    // constraint a remake.
    if (!AcceptScale(scale, "mass scale") || scale == massScale_) return;
    massScale_ = scale;
    Remake();
}

void Joint::SetConnectedMassScale(float scale) {
    if (!AcceptScale(scale, "connected mass scale") || scale == connectedMassScale_) return;
    connectedMassScale_ = scale;
    Remake();
}

void CharacterJoint::SetAxes(math::Vec3 axis, math::Vec3 swingAxis) {
    axis_ = axis;
    swingAxis_ = swingAxis;
    Remake();
}

// Takes the four limits together so that changing them all costs one remake.
void CharacterJoint::SetLimits(float lowTwist, float highTwist, float swing1, float swing2) {
    lowTwistLimit_ = lowTwist;
    highTwistLimit_ = highTwist;
    swing1Limit_ = swing1;
    swing2Limit_ = swing2;
    Remake();
}

}  // namespace engine
