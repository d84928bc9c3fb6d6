/*
 * Gathers the balls under this object, then starts and updates them through references that are
 * checked before use. ManualStart clears the list, so it has to run before the first duplication.
 */
#include "balls/BallManager.h"

#include "platform/serialize/Instantiate.h"
#include "platform/serialize/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(BallManager, engine::Component)

void BallManager::ManualStart() {
    allBalls.clear();
    gameObject()->GetComponentsInChildren(scratch_);
    for (BallBase* ball : scratch_) allBalls.emplace_back(ball);
    for (const auto& ball : allBalls)
        if (BallBase* b = ball.get()) b->ManualStart();
}

void BallManager::ManualUpdate() {
    // Balls added while walking (none are, but copies may be) join from the next frame.
    size_t count = allBalls.size();
    for (size_t i = 0; i < count; ++i)
        if (BallBase* b = allBalls[i].get()) b->ManualUpdate();
}

BallBase* BallManager::DuplicateBall(BallBase& ball) {
    ball.IsAllowDuplicate = false;
    engine::Transform* source = ball.transform();
    BallBase* copy = engine::Instantiate(ball, source->position(), source->rotation());
    if (!copy) return nullptr;
    copy->transform()->SetParent(transform(), true);
    // Makes the copy's present place its own start position, so later resets return it here and
    // not to the source ball's start.
    copy->ManualStart();
    copy->IsAllowDuplicate = false;
    allBalls.emplace_back(copy);
    return copy;
}
