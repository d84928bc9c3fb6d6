#pragma once

#include <vector>

#include "balls/BallBase.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

/// Collects the level's balls, drives them every frame and copies a ball on request.
class BallManager : public engine::Component {
public:
    const std::vector<engine::Ref<BallBase>>& AllBalls() const { return allBalls; }

    void ManualStart();
    void ManualUpdate();
    void ManualFixedUpdate() {}
    /// A copy of `ball` at its world placement, under this manager; neither may be copied again
    /// until its cooldown has run out.
    BallBase* DuplicateBall(BallBase& ball);

private:
    std::vector<engine::Ref<BallBase>> allBalls;
    std::vector<BallBase*> scratch_;
};
