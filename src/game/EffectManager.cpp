/*
 * Hands out copies of effect templates by name and uses each copy's active flag as the sign that
 * it is busy. Initialize must run before the other calls, since it makes the pools that match the
 * templates by index. Reserve fills a pool ahead of time, and SetWorld reuses an idle copy or
 * grows the pool through GetInstance.
 */
#include "game/EffectManager.h"

#include "platform/serialize/Instantiate.h"
#include "platform/serialize/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(NewGame::EffectManager, engine::Component)

namespace NewGame {

void EffectManager::Reflect(engine::Reflector<EffectManager>& r) {
    r.Field("templates", &EffectManager::templates);
}

void EffectManager::Initialize() {
    for (size_t i = 0; i < templates.size(); ++i) pools.emplace_back();
}

// Empty slots are skipped, and of two templates with the same name the first wins; -1 means no
// match.
int EffectManager::TemplateIndex(std::string_view name) const {
    for (size_t i = 0; i < templates.size(); ++i)
        if (templates[i] && templates[i]->root().name() == name) return static_cast<int>(i);
    return -1;
}

EffectManager::Pool* EffectManager::GetPool(std::string_view name) {
    int index = TemplateIndex(name);
    // The upper bound also covers a lookup made before Initialize, when no pools exist.
    if (index < 0 || static_cast<size_t>(index) >= pools.size()) return nullptr;
    return &pools[static_cast<size_t>(index)];
}

engine::GameObject* EffectManager::GetInstance(std::string_view name) {
    Pool* pool = GetPool(name);
    if (!pool) return nullptr;
    const auto& tpl = templates[static_cast<size_t>(TemplateIndex(name))];
    engine::GameObject* copy = engine::Instantiate(*tpl, transform());
    if (!copy) return nullptr;
    copy->SetName(std::string(name));
    pool->push_back(copy);
    return copy;
}

void EffectManager::Reserve(std::string_view name, int count) {
    if (!GetPool(name)) return;
    // Each call adds `count` more copies, whatever the pool already holds: 10 twice gives 20.
    // Switching a copy off is what marks it free.
    for (int i = 0; i < count; ++i)
        if (engine::GameObject* copy = GetInstance(name)) copy->SetActive(false);
}

engine::GameObject* EffectManager::SetWorld(std::string_view name, math::Vec3 pos) {
    Pool* pool = GetPool(name);
    if (!pool) return nullptr;
    engine::GameObject* chosen = nullptr;
    // The whole pool is scanned: the last free copy is the one used.
    for (const auto& ref : *pool)
        if (engine::GameObject* o = ref.get(); o && !o->activeSelf()) chosen = o;
    if (!chosen) chosen = GetInstance(name);
    if (!chosen) return nullptr;
    // Placed before it is activated, so the copy is already at `pos` when it wakes.
    chosen->transform()->SetPosition(pos);
    chosen->SetActive(true);
    return chosen;
}

std::string EffectManager::GetHierarchyPath(const engine::GameObject& obj) {
    std::string path = obj.name();
    for (const engine::GameObject* o = obj.parent(); o; o = o->parent())
        path = o->name() + "/" + path;
    size_t slash = path.find('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace NewGame
