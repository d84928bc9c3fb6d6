#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/physics3d/CharacterController.h"
#include "platform/serialize/ReflectFwd.h"

namespace GuidanceLine {

/// The walking first-person test figure of the guide-line scene: the movement axes walk it over
/// the ground with gravity and jumps through its character controller, the mouse turns it and
/// tilts the main camera. Scenes name it in full, "GuidanceLine::Player": the game has a Player.
class Player : public engine::Component {
public:
    float speed = 5;
    float gravity = -9.81f;
    float jumpForce = 5;
    float mouseSensitivity = 2;
    float pitchLimit = 80;

    float YVelocity() const { return yVelocity; }
    bool IsGrounded() const { return isGrounded; }
    float XRotation() const { return xRotation; }

    static void Reflect(engine::Reflector<Player>& r);

protected:
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

    float yVelocity = 0;
    bool isGrounded = false;
    engine::Ref<engine::CharacterController> controller;
    engine::Ref<engine::Transform> playerCamera;
    float xRotation = 0;

private:
    void Walk(float dt);
    void Look();
};

}  // namespace GuidanceLine
