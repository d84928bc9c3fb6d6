/*
 * Registers the component and exposes its object references and material lists by name, so that
 * BigGuy_CharCustomize can read what was configured.
 */
#include "humans/BigGuy_AssetsList.h"

#include "platform/serialize/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(BigGuy_AssetsList, engine::Component)

void BigGuy_AssetsList::Reflect(engine::Reflector<BigGuy_AssetsList>& r) {
    r.Field("BodyObject", &BigGuy_AssetsList::BodyObject)
        .Field("ShirtObject", &BigGuy_AssetsList::ShirtObject)
        .Field("SkinMaterials", &BigGuy_AssetsList::SkinMaterials)
        .Field("ClothesMaterials", &BigGuy_AssetsList::ClothesMaterials);
}
