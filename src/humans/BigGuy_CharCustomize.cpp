/*
 * Turns three numeric choices into a dressed model. Dev_ApplySelection copies the enum selection
 * into the numbers and passes them to charCustomize, which finds the asset list on its own object
 * and sets blend shapes, body materials and shirt in turn. Calling charCustomize directly leaves
 * the stored selection unchanged.
 */
#include "humans/BigGuy_CharCustomize.h"

#include <memory>
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/MeshRenderer.h"
#include "platform/serialize/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(BigGuy_CharCustomize, engine::Component)

namespace {

constexpr int32_t kNoShirt = static_cast<int32_t>(BigGuy_CharCustomize::ShirtType::No);
constexpr float kBigBody = 100;

using MaterialList = std::vector<std::shared_ptr<engine::Material>>;

// The material a choice picks, or null when the list holds none for it.
std::shared_ptr<engine::Material> Pick(const MaterialList& list, int32_t choice) {
    // The sign is tested first because a negative choice would become a huge index once cast. With
    // two materials, choices 0 and 1 pick one, and 2 or -1 gives null.
    if (choice < 0 || static_cast<size_t>(choice) >= list.size()) return nullptr;
    return list[static_cast<size_t>(choice)];
}

}  // namespace

void BigGuy_CharCustomize::Reflect(engine::Reflector<BigGuy_CharCustomize>& r) {
    r.Field("bodyTyp", &BigGuy_CharCustomize::bodyTyp)
        .Field("shirtTyp", &BigGuy_CharCustomize::shirtTyp)
        .Field("shortsTyp", &BigGuy_CharCustomize::shortsTyp)
        .Field("bodyType", &BigGuy_CharCustomize::bodyType)
        .Field("shirtType", &BigGuy_CharCustomize::shirtType)
        .Field("shortsType", &BigGuy_CharCustomize::shortsType)
        .Field("openMouthBS", &BigGuy_CharCustomize::openMouthBS)
        .Field("closeLeftEyeBS", &BigGuy_CharCustomize::closeLeftEyeBS)
        .Field("closeRightEyeBS", &BigGuy_CharCustomize::closeRightEyeBS);
}

void BigGuy_CharCustomize::Dev_ApplySelection() {
    bodyTyp = static_cast<int32_t>(bodyType);
    shirtTyp = static_cast<int32_t>(shirtType);
    shortsTyp = static_cast<int32_t>(shortsType);
    charCustomize(bodyTyp, shirtTyp, shortsTyp);
}

void BigGuy_CharCustomize::charCustomize(int32_t body, int32_t top, int32_t bottom) {
    materialsList = GetComponent<BigGuy_AssetsList>();
    BigGuy_AssetsList* list = materialsList.get();
    engine::GameObject* bodyObject = list ? list->BodyObject.get() : nullptr;
    skinnedMeshRenderer =
        bodyObject ? bodyObject->GetComponent<engine::SkinnedMeshRenderer>() : nullptr;
    engine::SkinnedMeshRenderer* skin = skinnedMeshRenderer.get();
    // Returns before anything is changed, so the shirt is left alone too.
    if (!skin) {
        engine::Log::Warning("BigGuy_CharCustomize \"{}\": no {}; the model is left as it is",
                             name(), list ? "skinned body in its BodyObject" : "BigGuy_AssetsList");
        return;
    }
    // The position in this array is the blend shape index; the last entry is kBodyShape. Body 1
    // gives it 100 and other values give 0, which also undoes an earlier big body.
    const float weights[] = {openMouthBS, closeLeftEyeBS, closeRightEyeBS,
                             body == 1 ? kBigBody : 0};
    // A mesh with only two shapes takes the first two weights and skips the rest.
    for (int i = 0; i < 4; ++i)
        if (i < skin->blendShapeCount()) skin->SetBlendShapeWeight(i, weights[i]);

    MaterialList slots = skin->sharedMaterials();
    // Makes both slots below exist: a shorter list is padded with null and a longer one is cut.
    slots.resize(2);
    if (auto m = Pick(list->SkinMaterials, body)) slots[0] = m;
    if (auto m = Pick(list->ClothesMaterials, bottom)) slots[1] = m;
    skin->SetSharedMaterials(std::move(slots));

    engine::GameObject* shirt = list->ShirtObject.get();
    if (!shirt) return;
    // Tested before the material lookup, since "none" is a choice and not an index into the list.
    if (top == kNoShirt) {
        shirt->SetActive(false);
        return;
    }
    // An earlier "none" may have switched the shirt off.
    shirt->SetActive(true);
    if (auto* renderer = shirt->GetComponent<engine::Renderer>())
        if (auto m = Pick(list->ClothesMaterials, top)) renderer->SetSharedMaterial(m);
}
