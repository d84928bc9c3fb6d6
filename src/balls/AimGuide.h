#pragma once

#include <vector>

#include "math/Vec2.h"
#include "math/Vec3.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/physics2d/PathProbe2D.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/serialize/ReflectFwd.h"

class BallBase;
class PipeCannon;

/// The cannon's aiming aids. While the player aims it draws dots along the path the first ball
/// of the volley will fly, through its first contact and the bounce after it, found by flying
/// a copy of the ball through the same 2D physics; the path follows the last accepted aim. A
/// finger outside the cannon's cone shows the cone's limits. The aim marker shows only while
/// the player aims.
class AimGuide : public engine::Component {
public:
    /// The cannon this guide serves; fetched from its own object when not configured.
    engine::Ref<PipeCannon> cannon;
    /// The dot the path is drawn with; copied into a pool at start, itself never shown.
    engine::Ref<engine::GameObject> dot;
    /// Drawn through the cone's outer ends and the muzzle while the aim is refused.
    engine::Ref<engine::LineRenderer> coneLimits;
    int dotCount = 24;
    /// World units between two dots along the path.
    float dotSpacing = 0.55f;
    /// Length of the cone's limit lines from the muzzle.
    float coneLength = 3.5f;
    /// The longest flight foreseen, in seconds.
    float flightSeconds = 3;
    /// How long the path goes on after its first contact, unless a second one comes sooner.
    float bounceSeconds = 0.6f;

    static void Reflect(engine::Reflector<AimGuide>& r);

    void Start() override;

    /// Called by the cannon once per frame: whether the player aims, and whether the pointer's
    /// aim was refused this frame.
    void Follow(bool aiming, bool refused);

    /// The foreseen centre of the ball after each fixed step from the shot, from the last
    /// frame's preview; empty when nothing was foreseen.
    const std::vector<math::Vec2>& Path() const { return path_; }
    /// Index into Path() of the step in which the ball first touches something solid, or -1.
    int FirstContactStep() const { return firstContact_; }
    /// Dots shown now.
    int ShownDots() const { return shownDots_; }
    bool ShowsConeLimits() const { return coneLimits && coneLimits->enabled(); }

    /// Foresees the flight of `ball` fired now with the cannon's aim into Path().
    void Foresee(const BallBase& ball);

private:
    const BallBase* firstBall() const;
    void applyPushes(float z);
    void placeDots(float z);
    void hideDots();
    void showConeLimits(bool show);
    void showMarker(bool show);

    engine::PathProbe2D probe_;
    std::vector<math::Vec2> path_;
    int firstContact_ = -1;
    std::vector<engine::Ref<engine::Renderer>> dots_;
    std::vector<engine::Ref<engine::Renderer>> marker_;
    int shownDots_ = 0;
    bool markerShown_ = true;
};
