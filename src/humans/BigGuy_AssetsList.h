#pragma once

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/render/Material.h"
#include "platform/serialize/ReflectFwd.h"

/// The parts and materials the big character is dressed from: his body (a skinned mesh with
/// the skin and shorts slots), his shirt, and the materials each choice picks.
class BigGuy_AssetsList : public engine::Component {
public:
    engine::Ref<engine::GameObject> BodyObject;
    engine::Ref<engine::GameObject> ShirtObject;
    /// One per body choice.
    std::vector<std::shared_ptr<engine::Material>> SkinMaterials{2};
    /// One per shirt choice and per shorts choice: the two share the list.
    std::vector<std::shared_ptr<engine::Material>> ClothesMaterials{2};

    static void Reflect(engine::Reflector<BigGuy_AssetsList>& r);
};
