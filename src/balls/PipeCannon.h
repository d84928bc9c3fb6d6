#pragma once

#include <optional>
#include <vector>

#include "balls/BallBase.h"
#include "balls/LevelPlayState.h"
#include "input/TouchSurfaceProbe.h"
#include "math/Vec2.h"
#include "math/Vec3.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/Transform.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/render/LineRenderer.h"
#include "platform/serialize/ReflectFwd.h"

class AimGuide;

/// The player's launcher. While the pointer is held it turns towards it within a cone and shows
/// its aim line; on release it fires its magazine one ball per interval. Balls that come into
/// its trigger area are stopped, lined up behind the pipe and kept for the next release.
/// It only follows a press that began on the playfield while its level was in play: a press on a
/// button, one held over from an earlier level, or one made while the result shows is not its.
class PipeCannon : public engine::Component {
public:
    // Vectors: the two trade places each volley and keep their room, so loading and firing
    // balls never allocate once they have held a full magazine.
    using BallQueue = std::vector<engine::Ref<BallBase>>;

    engine::Ref<BallBase> relordedBall;
    engine::Ref<engine::GameObject> cannonObj;
    engine::Ref<engine::Transform> shootingTarget;
    math::Vec2 angleRange{-20, 20};
    float shootForce = 10;
    engine::Ref<engine::LineRenderer> lineRenderer;
    float initialAngle = -90;
    math::Vec3 shootDirection;
    float bulletPosOffset = 0.5f;
    float shootingInterval = 0.2f;
    engine::Ref<engine::AudioSource> audioSource;

    static void Reflect(engine::Reflector<PipeCannon>& r);

    void Start() override { ManualStart(); }
    void Update() override { ManualUpdate(); }
    void FixedUpdate() override { ManualFixedUpdate(); }
    void OnTriggerEnter2D(engine::Collider2D* other) override { HandleTriggerEnter(other); }

    void ManualStart();
    void ManualUpdate();
    void ManualFixedUpdate() {}

    /// The volley: fires every ball of the magazine, one per `shootingInterval`.
    engine::Routine coShoot();
    /// Fires the head of the shooting queue along `shootDirection`.
    void shoot();
    /// Moves the waiting balls of the volley one place towards the pipe.
    void repositionBullet();
    /// Loads a ball that comes into the trigger area.
    void HandleTriggerEnter(engine::Collider2D* other);

    /// What a pointer at a screen point aims at.
    struct Aim {
        math::Vec3 world;      // the pointer on the playfield plane
        math::Vec2 direction;  // unit direction from the muzzle; zero over the muzzle itself
        float angle = 0;       // degrees, counter-clockwise from +x
    };
    /// The aim angles the cannon turns to, in degrees, bounds included.
    struct Cone {
        float lo = 0;
        float hi = 0;
    };

    /// The aim a pointer at `screen` gives, read through the main camera; nothing without one.
    std::optional<Aim> AimAt(math::Vec2 screen) const;
    Cone AcceptedAngles() const;
    /// Whether the cannon turns to `angle`; outside the cone it keeps its last aim.
    bool AcceptsAngle(float angle) const;
    /// Where aiming starts and the magazine begins: the pipe, or this object without one.
    math::Vec3 Muzzle() const;

    const BallQueue& MagazineQueue() const { return magazineQueue; }
    const BallQueue& ShootingQueue() const { return shootingQueue; }
    bool IsShooting() const { return shootRoutine.IsRunning(); }
    /// Volleys this cannon has started since it was made: what a level's result is rated by.
    int VolleysFired() const { return volleysFired_; }
    /// The pointer is held in a press this cannon follows.
    bool FollowsPress() const { return pressOwned_; }

private:
    /// Whether a press beginning now at `screen` is this cannon's to follow.
    bool TakesPress(math::Vec3 screen);
    /// The cannon's level is being played and game time runs (not paused); a cannon outside a
    /// level is always in play.
    bool InPlay() const;
    /// Aims at a screen point; false when the angle lies outside the accepted cone.
    bool aim(math::Vec3 screenPosition);
    void warnAboutMissingReferences() const;

    BallQueue magazineQueue;
    BallQueue shootingQueue;
    engine::RoutineHandle shootRoutine;
    int volleysFired_ = 0;
    bool warnedNoCamera = false;
    engine::Ref<AimGuide> aimGuide;  // the guide on the cannon's object, if it has one
    engine::Ref<ILevelPlayState> level_;
    bool inLevel_ = false;
    bool pressOwned_ = false;
    NewGame::TouchSurfaceProbe touchSurface_;
};
