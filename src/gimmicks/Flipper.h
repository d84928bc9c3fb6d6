#pragma once

#include "balls/LevelPlayState.h"
#include "input/LevelPress.h"
#include "math/Vec2.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/serialize/ReflectFwd.h"

/// A pair of paddles that swing up while the player holds the screen and drop when the player
/// lets go. Each paddle turns about its configured centre of mass, its hinge, and reaches its
/// angle within one physics step, as a motion that bats the balls it meets. Like the cannon, it
/// only follows a press that began on the playfield while its level was in play.
class Flipper : public engine::Component {
public:
    float flipperInitialAngle = -15;
    engine::Ref<engine::Rigidbody2D> flipperLeftRb;
    engine::Ref<engine::Rigidbody2D> flipperRightRb;
    float flipperAngle = 45;
    math::Vec2 newCenterOfMassLeft{0, -0.5f};
    math::Vec2 newCenterOfMassRight{0, -0.5f};
    engine::Ref<engine::AudioSource> flipperAudio;

    static void Reflect(engine::Reflector<Flipper>& r);

    void Start() override;
    void FixedUpdate() override;
    /// A press made in a frame without a physics step is seen here.
    void Update() override { press_.Track(InPlay()); }

private:
    /// The flipper's level is being played and game time runs; one outside a level always plays.
    bool InPlay() const;
    /// Left paddle to -`degrees`, right paddle to +`degrees` (mirrored).
    void moveTo(float degrees);

    engine::Ref<ILevelPlayState> level_;
    bool inLevel_ = false;
    NewGame::LevelPress press_;
};
