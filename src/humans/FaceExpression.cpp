/*
 * Binds the members of a recorded face look to the names they are stored under, with one nested
 * binding that serves the left and the right side alike.
 */
#include "humans/FaceExpression.h"

#include "platform/serialize/Reflector.h"

void FaceExpression::SideParts::Reflect(engine::Reflector<SideParts>& r) {
    r.Field("EyeBrowPos", &SideParts::EyeBrowPos)
        .Field("EyeBrowRot", &SideParts::EyeBrowRot)
        .Field("EyePos", &SideParts::EyePos)
        .Field("EyeScale", &SideParts::EyeScale)
        .Field("EyeBallRot", &SideParts::EyeBallRot)
        .Field("UpperLidRot", &SideParts::UpperLidRot)
        .Field("LowerLidRot", &SideParts::LowerLidRot);
}

void FaceExpression::Reflect(engine::Reflector<FaceExpression>& r) {
    // The strings are independent of the member names, so renaming a member leaves the stored name
    // alone.
    r.Field("IsLocked", &FaceExpression::IsLocked)
        .Field("Type", &FaceExpression::Type)
        .Field("MouthBlendShapes", &FaceExpression::MouthBlendShapes)
        .Field("Left", &FaceExpression::Left)
        .Field("Right", &FaceExpression::Right);
}
