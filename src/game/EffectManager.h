#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/serialize/ObjectTemplate.h"
#include "platform/serialize/ReflectFwd.h"

namespace NewGame {

/// Keeps ready-made copies of effects under itself, one pool per effect template, so that
/// showing an effect in play makes no new objects. A copy returns to its pool by going inactive.
class EffectManager : public engine::Component {
public:
    std::vector<std::shared_ptr<engine::ObjectTemplate>> templates;

    void Initialize();
    void Reserve(std::string_view name, int count);
    /// Shows a free copy of the effect `name` at `pos` (making one if all are busy).
    engine::GameObject* SetWorld(std::string_view name, math::Vec3 pos);

    /// "B/C" for C under B under the root A; a root gives its own name.
    static std::string GetHierarchyPath(const engine::GameObject& obj);

    static void Reflect(engine::Reflector<EffectManager>& r);

private:
    using Pool = std::vector<engine::Ref<engine::GameObject>>;
    int TemplateIndex(std::string_view name) const;
    Pool* GetPool(std::string_view name);
    engine::GameObject* GetInstance(std::string_view name);

    std::vector<Pool> pools;
};

}  // namespace NewGame
