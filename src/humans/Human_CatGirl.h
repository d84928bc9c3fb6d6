#pragma once

#include "humans/HumanWithPoses.h"
#include "math/Vec3.h"
#include "platform/serialize/ReflectFwd.h"

/// A character with recorded poses like Bob's, whose head takes an extra configured turn after
/// every aim and swells less on a hit.
class Human_CatGirl : public HumanWithPoses {
public:
    /// Euler angles in degrees, turned about the head's own axes after it is aimed.
    math::Vec3 headOffset{0, 0, 0};

    float HitSwell() const override;

    static void Reflect(engine::Reflector<Human_CatGirl>& r);

protected:
    void afterAimingHead() override;
};
