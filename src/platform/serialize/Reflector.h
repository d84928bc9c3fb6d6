#pragma once

#include <string>
#include <type_traits>
#include <vector>

#include "platform/serialize/FieldCodec.h"
#include "platform/serialize/ReferenceCodecs.h"

namespace engine {

class Component;

/// Collects the configurable fields of T. A type lists them once, in `static void
/// Reflect(Reflector<T>& r) { r.Field("speed", &T::speed); ... }`.
template <class T>
class Reflector {
public:
    explicit Reflector(std::vector<FieldInfo>& out) : out_(out) {}

    template <class V>
    Reflector& Field(std::string name, V T::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.read = [member](void* owner, const Json& j, ReadContext& ctx) {
            FieldCodec<V>::Read(j, Self(owner)->*member, ctx);
        };
        f.write = [member](const void* owner, const WriteContext& w) {
            return FieldCodec<V>::Write(Self(owner)->*member, w);
        };
        f.copy = [member](const void* from, void* to, const CopyContext& ctx) {
            FieldCodec<V>::Copy(Self(from)->*member, Self(to)->*member, ctx);
        };
        out_.push_back(std::move(f));
        return *this;
    }

private:
    // Components are passed as Component*, records as a pointer to themselves.
    static T* Self(void* p) {
        if constexpr (std::is_base_of_v<Component, T>) {
            return static_cast<T*>(static_cast<Component*>(p));
        } else {
            return static_cast<T*>(p);
        }
    }
    static const T* Self(const void* p) { return Self(const_cast<void*>(p)); }

    std::vector<FieldInfo>& out_;
};

/// The field list of a record type, built once.
template <class R>
const std::vector<FieldInfo>& RecordFields() {
    static const std::vector<FieldInfo> fields = [] {
        std::vector<FieldInfo> out;
        Reflector<R> r(out);
        R::Reflect(r);
        return out;
    }();
    return fields;
}

/// Reads the members of a JSON object into the fields of `owner`, reporting unknown ones.
void ReadFields(const std::vector<FieldInfo>& fields, void* owner, const Json& j, ReadContext& ctx,
                const char* const* ignoredKeys = nullptr);

template <class R>
requires(ReflectedRecord<R> && !std::is_base_of_v<Component, R>) struct FieldCodec<R> {
    static void Read(const Json& j, R& v, ReadContext& ctx) {
        if (!j.is_object())
            return ctx.Error(fmt::format("expected an object, got {}", JsonExcerpt(j)));
        ReadFields(RecordFields<R>(), &v, j, ctx);
    }
    static Json Write(const R& v, const WriteContext& w) {
        Json out = Json::object();
        for (const FieldInfo& f : RecordFields<R>()) out[f.name] = f.write(&v, w);
        return out;
    }
    static void Copy(const R& from, R& to, const CopyContext& ctx) {
        for (const FieldInfo& f : RecordFields<R>()) f.copy(&from, &to, ctx);
    }
};

}  // namespace engine
