#pragma once

#include <cstdint>
#include <vector>

#include "math/Vec3.h"
#include "platform/serialize/EnumNames.h"
#include "platform/serialize/ReflectFwd.h"

/// The expressions a face can take; a face's list holds one per type at the index of its value.
enum class FaceExpressionType : int32_t {
    Normal = 0,
    Shocked = 1,
    Sad = 2,
    Angry = 3,
    Smile = 4,
    Dameged = 5
};
ENGINE_ENUM_NAMES(FaceExpressionType, {FaceExpressionType::Normal, "Normal"},
                  {FaceExpressionType::Shocked, "Shocked"}, {FaceExpressionType::Sad, "Sad"},
                  {FaceExpressionType::Angry, "Angry"}, {FaceExpressionType::Smile, "Smile"},
                  {FaceExpressionType::Dameged, "Dameged"});

/// One recorded look of a face: the local placements of its parts on each side and the mouth's
/// blend-shape weights.
struct FaceExpression {
    /// The parts of one side of the face; rotations are local Euler angles in degrees.
    struct SideParts {
        math::Vec3 EyeBrowPos;
        math::Vec3 EyeBrowRot;
        math::Vec3 EyePos;
        math::Vec3 EyeScale{1, 1, 1};
        math::Vec3 EyeBallRot;
        math::Vec3 UpperLidRot;
        math::Vec3 LowerLidRot;

        static void Reflect(engine::Reflector<SideParts>& r);
    };
    using LeftParts = SideParts;
    using RightParts = SideParts;

    bool IsLocked = false;
    FaceExpressionType Type = FaceExpressionType::Normal;
    /// Element i is the weight of the mouth's blend shape i; shapes past the end keep theirs.
    std::vector<float> MouthBlendShapes;
    LeftParts Left;
    RightParts Right;

    static void Reflect(engine::Reflector<FaceExpression>& r);
};
