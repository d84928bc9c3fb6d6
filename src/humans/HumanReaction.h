#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "math/Vec3.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/serialize/EnumNames.h"
#include "platform/serialize/ReflectFwd.h"

enum class HumanReactionType : int32_t { Idle = 0, Shocked = 1, Damaged = 2, Celebrate = 3 };
ENGINE_ENUM_NAMES(HumanReactionType, {HumanReactionType::Idle, "Idle"},
                  {HumanReactionType::Shocked, "Shocked"}, {HumanReactionType::Damaged, "Damaged"},
                  {HumanReactionType::Celebrate, "Celebrate"});

/// One recorded pose of part of a character: local placements of chosen transforms and the
/// weights of chosen blend shapes.
struct HumanReaction {
    /// The recorded local state of one transform.
    struct TransformInfo {
        std::string Path;
        engine::Ref<engine::Transform> Target;
        math::Vec3 Position;
        math::Vec3 Rotation;  // local Euler angles, degrees
        math::Vec3 Scale{1, 1, 1};

        void FetchValue();
        void ApplyValue() const;
        static void Reflect(engine::Reflector<TransformInfo>& r);
    };

    struct BlendShapeValue {
        std::string Name;
        int32_t Index = 0;
        float Value = 0;
        static void Reflect(engine::Reflector<BlendShapeValue>& r);
    };

    /// The recorded blend-shape weights of one skinned mesh; applied by index, never by name.
    struct BlendShapeInfo {
        std::string Path;
        engine::Ref<engine::SkinnedMeshRenderer> Target;
        std::vector<BlendShapeValue> BlendShapeValues;

        void FetchValue();
        void ApplyValue() const;
        static void Reflect(engine::Reflector<BlendShapeInfo>& r);
    };

    bool IsLocked = false;
    HumanReactionType Type = HumanReactionType::Idle;
    std::vector<TransformInfo> TransformInfos;
    std::vector<BlendShapeInfo> BlendShapeInfos;

    void Fetch();
    void Apply() const;
    static void Reflect(engine::Reflector<HumanReaction>& r);
};
