// A cannon as the cannon and aim tests build it.
#pragma once

#include "balls/PipeCannon.h"
#include "platform/core/GameObject.h"
#include "platform/physics2d/BoxCollider2D.h"

namespace balls_test {

/// A cannon at the origin whose trigger area, four by one, sits two units above it: balls that
/// drop into the area load the cannon. Its pipe and target are left to the test.
inline PipeCannon* AddLoadingCannon() {
    engine::GameObject* root = engine::GameObject::Create("Cannon");
    auto* area = root->AddComponent<engine::BoxCollider2D>();
    area->SetIsTrigger(true);
    area->SetOffset({0, 2});
    area->SetSize({4, 1});
    return root->AddComponent<PipeCannon>();
}

}  // namespace balls_test
