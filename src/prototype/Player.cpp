/*
 * Moves a character from the input axes: Walk passes a single displacement to the
 * CharacterController, then Look turns the body with the mouse and tilts the main camera. The fall
 * speed and the pitch carry over from frame to frame. The wish to capture the pointer follows the
 * component's being enabled.
 */
#include "prototype/Player.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Cursor.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/runtime/MissingFields.h"
#include "platform/serialize/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(GuidanceLine::Player, engine::Component)

namespace GuidanceLine {

namespace {
// Pressed to the ground: a small downward speed keeps every grounded move touching it.
constexpr float kGroundedSpeed = -0.5f;
}  // namespace

void Player::Reflect(engine::Reflector<Player>& r) {
    r.Field("speed", &Player::speed)
        .Field("gravity", &Player::gravity)
        .Field("jumpForce", &Player::jumpForce)
        .Field("mouseSensitivity", &Player::mouseSensitivity)
        .Field("pitchLimit", &Player::pitchLimit);
}

void Player::OnEnable() {
    // Mouse looking needs the pointer held in the window; the window frees it on Escape.
    engine::Cursor::SetCaptureWanted(true);
}

void Player::OnDisable() {
    engine::Cursor::SetCaptureWanted(false);
}

void Player::Start() {
    controller = GetComponent<engine::CharacterController>();
    if (engine::Camera* camera = engine::Camera::Main()) playerCamera = camera->transform();
    engine::MissingFields missing;
    missing.Note(static_cast<bool>(controller), "character controller")
        .Note(static_cast<bool>(playerCamera), "main camera");
    if (!missing.empty())
        engine::Log::Warning(
            "GuidanceLine::Player \"{}\": no {}; it neither walks nor looks without",
            gameObject()->name(), missing.names());
}

void Player::Update() {
    if (!controller) return;
    Walk(engine::Time::deltaTime());
    Look();
}

void Player::Walk(float dt) {
    engine::CharacterController& body = *controller;
    isGrounded = body.isGrounded();
    float h = engine::Input::GetAxis("Horizontal");
    float v = engine::Input::GetAxis("Vertical");
    math::Vec3 r = transform()->right(), f = transform()->forward();
    // The order matters: the reset stops fall speed building up on the ground, gravity is added
    // next, and a jump replaces both. With gravity -10 and dt 0.02 a grounded frame moves at -0.5
    // - 0.2 = -0.7.
    if (isGrounded) yVelocity = kGroundedSpeed;
    yVelocity += gravity * dt;
    if (engine::Input::GetButtonDown("Jump") && isGrounded) yVelocity = jumpForce;
    // The vertical parts of the right and forward vectors are left out, so a tilted body does not
    // climb by walking.
    body.Move({speed * (h * r.x + v * f.x) * dt, yVelocity * dt, speed * (h * r.z + v * f.z) * dt});
}

void Player::Look() {
    transform()->Rotate({0, engine::Input::GetAxis("Mouse X") * mouseSensitivity, 0});
    // A negative limit would put std::clamp's bounds in the wrong order, which is undefined; it is
    // treated as 0 and holds the view level.
    float limit = std::max(pitchLimit, 0.f);
    // With a limit of 80, a pitch of 75 and a mouse step of -4 at sensitivity 2, the sum of 83 is
    // held at 80.
    xRotation =
        std::clamp(xRotation - engine::Input::GetAxis("Mouse Y") * mouseSensitivity, -limit, limit);
    // Without a camera the body still walks and turns; only the pitch has nowhere to go.
    if (engine::Transform* camera = playerCamera.get())
        camera->SetLocalRotation(math::Quat::Euler({xRotation, 0, 0}));
}

}  // namespace GuidanceLine
