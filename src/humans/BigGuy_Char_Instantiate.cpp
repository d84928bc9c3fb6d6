/*
 * Spawns the model once at start and hands the configured choice to the dresser found on it. The
 * spawner and the dresser declare separate enum types, so the choice crosses between them as plain
 * numbers, which must mean the same on both sides.
 */
#include "humans/BigGuy_Char_Instantiate.h"

#include "humans/BigGuy_CharCustomize.h"
#include "platform/core/Log.h"
#include "platform/serialize/Instantiate.h"
#include "platform/serialize/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(BigGuy_Char_Instantiate, engine::Component)

void BigGuy_Char_Instantiate::Reflect(engine::Reflector<BigGuy_Char_Instantiate>& r) {
    r.Field("bodyTyp", &BigGuy_Char_Instantiate::bodyTyp)
        .Field("shirtTyp", &BigGuy_Char_Instantiate::shirtTyp)
        .Field("shortsTyp", &BigGuy_Char_Instantiate::shortsTyp)
        .Field("materialsList", &BigGuy_Char_Instantiate::materialsList)
        .Field("templateObject", &BigGuy_Char_Instantiate::templateObject)
        .Field("bodyType", &BigGuy_Char_Instantiate::bodyType)
        .Field("shirtType", &BigGuy_Char_Instantiate::shirtType)
        .Field("shortsType", &BigGuy_Char_Instantiate::shortsType);
}

void BigGuy_Char_Instantiate::Start() {
    // Without a template, Spawned() stays null and the stored numbers keep their values.
    if (!templateObject) {
        engine::Log::Warning("BigGuy_Char_Instantiate \"{}\": no templateObject; nothing spawns",
                             name());
        return;
    }
    engine::GameObject* model =
        engine::Instantiate(*templateObject, transform()->position(), transform()->rotation());
    // Kept before the dresser is looked up, so Spawned() returns the model even when it cannot be
    // dressed.
    spawned_ = model;
    bodyTyp = static_cast<int32_t>(bodyType);
    shirtTyp = static_cast<int32_t>(shirtType);
    shortsTyp = static_cast<int32_t>(shortsType);
    // Covers a failed spawn as well: a null model ends in the same warning as a model without the
    // component.
    auto* dresser = model ? model->GetComponent<BigGuy_CharCustomize>() : nullptr;
    if (!dresser) {
        engine::Log::Warning(
            "BigGuy_Char_Instantiate \"{}\": the spawned model has no BigGuy_CharCustomize; it "
            "stays undressed",
            name());
        return;
    }
    dresser->charCustomize(bodyTyp, shirtTyp, shortsTyp);
}
