#pragma once

#include <concepts>
#include <memory>
#include <string>
#include <type_traits>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/resources/Resources.h"
#include "platform/serialize/FieldCodec.h"

namespace engine {

/// Slash path of `target` below `root` ("" for the root itself), or empty with `ok` false.
std::string PathBelow(const GameObject* root, const GameObject* target, bool& ok);

namespace detail {

template <class T>
T* PickFrom(GameObject* o) {
    if constexpr (std::is_same_v<T, GameObject>) {
        return o;
    } else if constexpr (std::is_same_v<T, Transform>) {
        return o->transform();
    } else {
        return o->GetComponent<T>();
    }
}

template <class T>
const GameObject* ObjectOf(const T* t) {
    if constexpr (std::is_same_v<T, GameObject>) {
        return t;
    } else {
        auto* c = dynamic_cast<const Component*>(t);
        return c ? c->gameObject() : nullptr;
    }
}

}  // namespace detail

/// References to objects and components are written as slash paths inside the template.
template <class T>
struct FieldCodec<Ref<T>> {
    static void Read(const Json& j, Ref<T>& v, ReadContext& ctx) {
        if (j.is_null()) return v.reset();
        if (!j.is_string())
            return ctx.Error(fmt::format("expected a path, got {}", JsonExcerpt(j)));
        Ref<T>* slot = &v;
        ctx.DeferReference(j.get<std::string>(), [slot](GameObject* o) {
            T* picked = detail::PickFrom<T>(o);
            *slot = picked;
            return picked != nullptr;
        });
    }
    static Json Write(const Ref<T>& v, const WriteContext& w) {
        const T* t = v.get();
        if (!t) return nullptr;
        bool ok = false;
        std::string path = PathBelow(w.root, detail::ObjectOf(t), ok);
        return ok ? Json(path) : Json(nullptr);
    }
    static void Copy(const Ref<T>& from, Ref<T>& to, const CopyContext& ctx) {
        T* t = from.get();
        if (!t) return to.reset();
        const Object* owner;
        if constexpr (std::is_base_of_v<Object, T>) {
            owner = t;
        } else {
            owner = dynamic_cast<const Object*>(t);
        }
        Object* mapped = ctx.Remap(owner);
        if constexpr (std::is_base_of_v<Object, T>) {
            to = static_cast<T*>(mapped);
        } else {
            to = dynamic_cast<T*>(mapped);
        }
    }
};

/// An asset type with a visible stand-in for art that cannot be loaded (`A::StandIn(path)`).
template <class A>
concept AssetWithStandIn = requires(const std::string& missingPath) {
    { A::StandIn(missingPath) } -> std::convertible_to<std::shared_ptr<A>>;
};

/// Assets (materials, pictures, clips, templates, settings) are written as their asset path.
/// Where the named asset cannot be loaded, a type's stand-in takes its place, so missing art
/// shows up on screen instead of vanishing.
template <class A>
requires std::is_base_of_v<Asset, A>
struct FieldCodec<std::shared_ptr<A>> {
    static void Read(const Json& j, std::shared_ptr<A>& v, ReadContext& ctx) {
        if (j.is_null()) return v.reset();
        if (!j.is_string())
            return ctx.Error(fmt::format("expected an asset path, got {}", JsonExcerpt(j)));
        std::string path = j.get<std::string>();
        v = Resources::Load<A>(path);
        if (v) return;
        if constexpr (AssetWithStandIn<A>) {
            ctx.Error(fmt::format("asset \"{}\" could not be loaded: a stand-in shows in its place",
                                  path));
            v = A::StandIn(path);
        } else {
            ctx.Error(fmt::format("asset \"{}\" could not be loaded", path));
        }
    }
    static Json Write(const std::shared_ptr<A>& v, const WriteContext&) {
        return v ? Json(v->assetPath()) : Json(nullptr);
    }
    static void Copy(const std::shared_ptr<A>& from, std::shared_ptr<A>& to, const CopyContext&) {
        to = from;
    }
};

}  // namespace engine
