#pragma once

#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/serialize/Instantiate.h"
#include "platform/serialize/ObjectTemplate.h"

namespace content_test {

/// Adds under `gimmicks` a restraint far outside the playfield with a body of its own to hold,
/// wired up in full so that it starts without a warning: no ball reaches it, so its level stays
/// in play until the test ends it.
inline void AddRestraintOutOfReach(engine::GameObject& gimmicks) {
    auto holder =
        engine::ObjectTemplate::FromJson(engine::Json::parse(R"({"name": "Held", "children": [
        {"template": "templates/RagdollRestraint.json", "name": "Cuff", "position": [40, 40, 0],
         "components": [{"type": "RagdollRestraint", "targetFixedJoint": "Part"}]},
        {"name": "Part", "position": [40, 40, 1],
         "components": [{"type": "Rigidbody"}, {"type": "FixedJoint"}]}]})"),
                                         "levels/held.json");
    gimmicks.AttachChild(engine::CloneTree(holder->root()));
}

}  // namespace content_test
