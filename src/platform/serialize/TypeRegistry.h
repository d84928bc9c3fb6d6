#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/serialize/Reflector.h"

namespace engine {

class Component;

/// A registered component type: its name, its base, how to make one, and its field list.
class TypeInfo {
public:
    TypeInfo(std::string name, std::type_index type, std::type_index baseType,
             std::function<std::unique_ptr<Component>()> factory)
        : name_(std::move(name)), type_(type), baseType_(baseType), factory_(std::move(factory)) {}

    const std::string& name() const { return name_; }
    /// The name without namespaces ("NewGame::Main" -> "Main").
    std::string_view shortName() const;
    std::type_index type() const { return type_; }
    /// The registered base type, or null for direct components.
    const TypeInfo* base() const;
    std::unique_ptr<Component> Create() const { return factory_ ? factory_() : nullptr; }
    bool IsAbstract() const { return !factory_; }
    bool IsA(const TypeInfo& other) const;

    /// Fields declared by this type alone.
    const std::vector<FieldInfo>& ownFields() const { return fields_; }
    std::vector<FieldInfo>& mutableFields() { return fields_; }
    /// Every field, the base type's first.
    std::vector<const FieldInfo*> AllFields() const;
    const FieldInfo* FindField(std::string_view name) const;

private:
    std::string name_;
    std::type_index type_;
    std::type_index baseType_;
    std::function<std::unique_ptr<Component>()> factory_;
    std::vector<FieldInfo> fields_;
    // The base once it has been found: copying a tree asks for it for every component.
    mutable std::atomic<const TypeInfo*> foundBase_{nullptr};
};

/// Every component type the program knows, by name and by C++ type.
class TypeRegistry {
public:
    static const TypeInfo* Find(std::string_view name);
    static const TypeInfo* Find(std::type_index type);

    template <class T, class Base>
    static bool Register(const char* name) {
        std::function<std::unique_ptr<Component>()> factory;
        if constexpr (!std::is_abstract_v<T>) factory = [] { return std::make_unique<T>(); };
        TypeInfo& info = Add(name, typeid(T), typeid(Base), std::move(factory));
        if constexpr (requires(Reflector<T> & r) { T::Reflect(r); }) {
            Reflector<T> r(info.mutableFields());
            T::Reflect(r);
        }
        return true;
    }

private:
    static TypeInfo& Add(const char* name, std::type_index type, std::type_index baseType,
                         std::function<std::unique_ptr<Component>()> factory);
};

/// The registered type of `c` (name, fields), or null for unregistered types.
inline const TypeInfo* TypeOf(const Component& c) {
    return TypeRegistry::Find(typeid(c));
}

}  // namespace engine

#define ENGINE_CONCAT_INNER(a, b) a##b
#define ENGINE_CONCAT(a, b) ENGINE_CONCAT_INNER(a, b)

/// Registers a component type (with its Reflect field list, if it has one) under its C++ name.
/// `Base` is the registered type it derives from (engine::Component for direct components).
#define ENGINE_REGISTER_COMPONENT(T, Base)                             \
    namespace {                                                        \
    [[maybe_unused]] const bool ENGINE_CONCAT(registered_, __LINE__) = \
        ::engine::TypeRegistry::Register<T, Base>(#T);                 \
    }
