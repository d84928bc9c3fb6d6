#pragma once

#include "platform/physics3d/Joint.h"

namespace engine {

/// A limb joint: a twist about `axis` between the two twist limits, and a swing of the axis up
/// to `swing1Limit` towards `swingAxis` and `swing2Limit` across it. Axes are in the own object's
/// frame, limits in degrees.
class CharacterJoint final : public Joint {
public:
    math::Vec3 axis() const { return axis_; }
    math::Vec3 swingAxis() const { return swingAxis_; }
    void SetAxes(math::Vec3 axis, math::Vec3 swingAxis);
    float lowTwistLimit() const { return lowTwistLimit_; }
    float highTwistLimit() const { return highTwistLimit_; }
    float swing1Limit() const { return swing1Limit_; }
    float swing2Limit() const { return swing2Limit_; }
    void SetLimits(float lowTwist, float highTwist, float swing1, float swing2);

    static void Reflect(Reflector<CharacterJoint>& r);

private:
    math::Vec3 axis_{1, 0, 0};
    math::Vec3 swingAxis_{0, 1, 0};
    float lowTwistLimit_ = -20;
    float highTwistLimit_ = 70;
    float swing1Limit_ = 40;
    float swing2Limit_ = 40;
};

}  // namespace engine
