#pragma once

#include <cstdint>

#include "humans/BigGuyDressTypes.h"
#include "humans/BigGuy_AssetsList.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/serialize/ReflectFwd.h"

/// Dresses the big character's model on its own object: body shape and skin, shorts, and a
/// shirt or none, from the materials of the BigGuy_AssetsList beside it.
class BigGuy_CharCustomize : public engine::Component {
public:
    BIGGUY_DRESS_TYPES;
    /// The body blend shape that makes the bigger body.
    static constexpr int kBodyShape = 3;

    BodyType bodyType = BodyType::V1;
    ShirtType shirtType = ShirtType::V1;
    ShortsType shortsType = ShortsType::V1;
    /// Weights of the body's blend shapes 0, 1 and 2.
    float openMouthBS = 0;
    float closeLeftEyeBS = 0;
    float closeRightEyeBS = 0;

    /// Dresses the model: body (0 V1, 1 V2), shirt (0 V1, 1 V2, 2 none), shorts (0 V1, 1 V2).
    /// A material slot whose choice the lists do not hold keeps the material it has.
    void charCustomize(int32_t body, int32_t top, int32_t bottom);
    /// What editing the selection does: copies it and dresses the model with it.
    void Dev_ApplySelection();

    int32_t BodyTyp() const { return bodyTyp; }
    int32_t ShirtTyp() const { return shirtTyp; }
    int32_t ShortsTyp() const { return shortsTyp; }

    static void Reflect(engine::Reflector<BigGuy_CharCustomize>& r);

private:
    int32_t bodyTyp = 0, shirtTyp = 0, shortsTyp = 0;
    engine::Ref<BigGuy_AssetsList> materialsList;
    engine::Ref<engine::SkinnedMeshRenderer> skinnedMeshRenderer;
};

BIGGUY_DRESS_TYPE_NAMES(BigGuy_CharCustomize);
