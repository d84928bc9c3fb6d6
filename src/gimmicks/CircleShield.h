#pragma once

#include "gimmicks/GimmickBase.h"
#include "platform/serialize/ReflectFwd.h"

/// Turns its body a full turn every `duration` seconds, endlessly, sweeping balls it meets.
class CircleShield : public GimmickBase {
public:
    float duration = 1;

    static void Reflect(engine::Reflector<CircleShield>& r);

    void ManualStart() override;

    bool IsTurning() const { return turning; }

private:
    bool turning = false;
};
