/*
 * Keeps the registered component types and answers lookups by C++ type and by name. Each TypeInfo
 * lives in its own allocation, so the pointers in both maps and those handed out stay valid as the
 * list grows. A type finds its base through the registry, and the field and IsA queries follow
 * that chain upwards.
 */
#include "platform/serialize/TypeRegistry.h"

#include <map>
#include <unordered_map>

#include "platform/core/Component.h"
#include "platform/core/Log.h"

namespace engine {

namespace {

struct Registry {
    std::vector<std::unique_ptr<TypeInfo>> types;
    std::unordered_map<std::type_index, TypeInfo*> byType;
    std::map<std::string, TypeInfo*, std::less<>> byName;
};

// Built on first use, so registrations run by static initialisers in other files find it ready
// whatever their order.
Registry& State() {
    static Registry registry;
    return registry;
}

}  // namespace

std::string_view TypeInfo::shortName() const {
    std::string_view n = name_;
    size_t at = n.rfind("::");
    return at == std::string_view::npos ? n : n.substr(at + 2);
}

const TypeInfo* TypeInfo::base() const {
    if (const TypeInfo* found = foundBase_.load(std::memory_order_acquire)) return found;
    // Looked up on use: registration order across files is not fixed.
    const TypeInfo* found = baseType_ == type_ ? nullptr : TypeRegistry::Find(baseType_);
    // Only a hit is cached, so a base that is registered later can still be found.
    if (found) foundBase_.store(found, std::memory_order_release);
    return found;
}

bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base())
        if (t == &other) return true;
    return false;
}

// The chain is gathered from the derived type up, then walked in reverse to put the base's fields
// first.
std::vector<const FieldInfo*> TypeInfo::AllFields() const {
    std::vector<const TypeInfo*> chain;
    for (const TypeInfo* t = this; t; t = t->base()) chain.push_back(t);
    std::vector<const FieldInfo*> out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const FieldInfo& f : (*it)->fields_) out.push_back(&f);
    return out;
}

// Searches the derived type first, so its field hides a base field of the same name, while
// AllFields lists both.
const FieldInfo* TypeInfo::FindField(std::string_view name) const {
    for (const TypeInfo* t = this; t; t = t->base())
        for (const FieldInfo& f : t->fields_)
            if (f.name == name) return &f;
    return nullptr;
}

TypeInfo& TypeRegistry::Add(const char* name, std::type_index type, std::type_index baseType,
                            std::function<std::unique_ptr<Component>()> factory) {
    Registry& r = State();
    std::string n = name;
    // "::NewGame::Main" is stored as "NewGame::Main", so lookups leave out the leading colons.
    if (n.rfind("::", 0) == 0) n.erase(0, 2);
    auto info = std::make_unique<TypeInfo>(n, type, baseType, std::move(factory));
    TypeInfo* raw = info.get();
    r.types.push_back(std::move(info));
    r.byType[type] = raw;
    r.byName[n] = raw;
    return *raw;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    Registry& r = State();
    if (auto it = r.byName.find(name); it != r.byName.end()) return it->second;
    // A name without namespaces matches when exactly one type has it.
    const TypeInfo* match = nullptr;
    for (const auto& t : r.types) {
        if (t->shortName() == name) {
            // A second match makes the short name ambiguous, and the full name is then required.
            if (match) return nullptr;
            match = t.get();
        }
    }
    return match;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) {
    Registry& r = State();
    auto it = r.byType.find(type);
    return it == r.byType.end() ? nullptr : it->second;
}

}  // namespace engine
