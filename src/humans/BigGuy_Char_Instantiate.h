#pragma once

#include <cstdint>
#include <memory>

#include "humans/BigGuyDressTypes.h"
#include "humans/BigGuy_AssetsList.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/serialize/ObjectTemplate.h"
#include "platform/serialize/ReflectFwd.h"

/// A spawn point that creates the big character's model from its template when it starts and
/// dresses it with the configured choice. The model has no parent, so it outlives the spawn
/// point: a spawner belongs in a scene, not in a level.
class BigGuy_Char_Instantiate : public engine::Component {
public:
    BIGGUY_DRESS_TYPES;

    std::shared_ptr<engine::ObjectTemplate> templateObject;
    BodyType bodyType = BodyType::V1;
    ShirtType shirtType = ShirtType::V1;
    ShortsType shortsType = ShortsType::V1;

    /// The model this spawner made, while it lives.
    engine::GameObject* Spawned() const { return spawned_.get(); }

    static void Reflect(engine::Reflector<BigGuy_Char_Instantiate>& r);

protected:
    void Start() override;

private:
    int32_t bodyTyp = 0, shirtTyp = 0, shortsTyp = 0;
    engine::Ref<BigGuy_AssetsList> materialsList;
    engine::Ref<engine::GameObject> spawned_;
};

BIGGUY_DRESS_TYPE_NAMES(BigGuy_Char_Instantiate);
