#pragma once

#include <memory>
#include <string>

#include "platform/resources/Resources.h"
#include "platform/serialize/ReferenceCodecs.h"

namespace engine {

/// Reads an asset field like any other, but puts the asset type's visible stand-in (A::StandIn)
/// where the named asset cannot be loaded, so missing art shows up on screen instead of vanishing.
template <class A>
struct StandInAssetCodec {
    static void Read(const Json& j, std::shared_ptr<A>& v, ReadContext& ctx) {
        if (j.is_null()) return v.reset();
        if (!j.is_string())
            return ctx.Error(fmt::format("expected an asset path, got {}", j.dump()));
        std::string path = j.get<std::string>();
        v = Resources::Load<A>(path);
        if (v) return;
        ctx.Error(
            fmt::format("asset \"{}\" could not be loaded: a stand-in shows in its place", path));
        v = A::StandIn(path);
    }
    static Json Write(const std::shared_ptr<A>& v, const WriteContext&) {
        return v ? Json(v->assetPath()) : Json(nullptr);
    }
    static void Copy(const std::shared_ptr<A>& from, std::shared_ptr<A>& to, const CopyContext&) {
        to = from;
    }
};

}  // namespace engine

/// Makes fields of type std::shared_ptr<A> read through StandInAssetCodec. Use at global scope in
/// the header that defines A, so every field of that type sees it.
#define ENGINE_ASSET_STAND_IN(A) \
    template <>                  \
    struct engine::FieldCodec<std::shared_ptr<A>> : engine::StandInAssetCodec<A> {}
