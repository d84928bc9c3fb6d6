/*
 * Shows stored expressions on a face and records new ones from it. SetExpression picks an entry by
 * index and writes it to the brows, eyes, lids and mouth; Record reads the same values back from
 * those parts. Recording finds entries by their Type instead, so the list is meant to hold each
 * type at the index equal to its number. Parts are optional throughout, and Start only warns about
 * gaps.
 */
#include "humans/Face.h"

#include <algorithm>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/runtime/MissingFields.h"
#include "platform/serialize/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(Face, engine::Component)

namespace {

using Side = FaceExpression::SideParts;

// Ties a part to the field name used in reflection and warnings, and to the scene object name that
// Debug_FetchParts looks for.
struct PartInfo {
    const char* field;
    const char* objectName;
};

// In FacePart order.
constexpr PartInfo kParts[kFacePartCount] = {
    {"leftBrow", "LeftBrow"},
    {"rightBrow", "RightBrow"},
    {"leftEye", "LeftEye"},
    {"rightEye", "RightEye"},
    {"leftEyeBall", "LeftEye_Ball"},
    {"rightEyeBall", "RightEye_Ball"},
    {"leftEyeUpperLid", "LeftEye_UpperLid"},
    {"rightEyeUpperLid", "RightEye_UpperLid"},
    {"leftEyeLowerLid", "LeftEye_LowerLid"},
    {"rightEyeLowerLid", "RightEye_LowerLid"},
};

// Lets loops visit the parts; its order is also the order in which they are reflected and
// reported.
constexpr FacePart kAllParts[kFacePartCount] = {
    FacePart::LeftBrow,        FacePart::RightBrow,        FacePart::LeftEye,
    FacePart::RightEye,        FacePart::LeftEyeBall,      FacePart::RightEyeBall,
    FacePart::LeftEyeUpperLid, FacePart::RightEyeUpperLid, FacePart::LeftEyeLowerLid,
    FacePart::RightEyeLowerLid};

// The part's number is the index, so a new part needs the same position in kParts and in the
// member table of PartMember.
const PartInfo& InfoOf(FacePart part) {
    return kParts[static_cast<size_t>(part)];
}

// This and the next two helpers ignore a null part, which lets SetCurrentFaceParam list every part
// without checks.
void SetPosition(engine::Transform* t, math::Vec3 p) {
    if (t) t->SetLocalPosition(p);
}
void SetEuler(engine::Transform* t, math::Vec3 degrees) {
    if (t) t->SetLocalEulerAngles(degrees);
}
void SetScale(engine::Transform* t, math::Vec3 s) {
    if (t) t->SetLocalScale(s);
}

}  // namespace

void Face::Reflect(engine::Reflector<Face>& r) {
    r.Field("expressions", &Face::expressions);
    // Each part's field name and member come from two tables with the same index; if their order
    // differed, a name would be bound to the wrong part.
    for (FacePart part : kAllParts) r.Field(InfoOf(part).field, PartMember(part));
    r.Field("mouth", &Face::mouth);
}

// Returns a pointer to member, so one loop can both reflect and assign the parts. LeftEye, at
// index 2, gives &Face::leftEye.
Face::PartRef Face::PartMember(FacePart part) {
    static constexpr PartRef kMembers[kFacePartCount] = {
        &Face::leftBrow,        &Face::rightBrow,        &Face::leftEye,
        &Face::rightEye,        &Face::leftEyeBall,      &Face::rightEyeBall,
        &Face::leftEyeUpperLid, &Face::rightEyeUpperLid, &Face::leftEyeLowerLid,
        &Face::rightEyeLowerLid};
    return kMembers[static_cast<size_t>(part)];
}

std::string_view Face::PartObjectName(FacePart part) {
    return InfoOf(part).objectName;
}

// The index is checked again here because the list may have become shorter since the expression
// was set. Null before the first successful SetExpression.
const Face::Expression* Face::CurrentExpression() const {
    if (!currentExpression_ || *currentExpression_ >= expressions.size()) return nullptr;
    return &expressions[*currentExpression_];
}

void Face::Start() {
    warnAboutMissingParts();
    warnAboutExpressions();
}

void Face::warnAboutMissingParts() const {
    engine::MissingFields missing;
    for (FacePart part : kAllParts) missing.Note(Part(part) != nullptr, InfoOf(part).field);
    // The mouth is not a FacePart, being a mesh and not a transform, so it is handled apart from
    // the loop.
    missing.Note(static_cast<bool>(mouth), "mouth");
    if (!missing.empty())
        engine::Log::Warning("Face \"{}\": no {}; the rest of the face still shows expressions",
                             name(), missing.names());
}

// Only reports: a short list or extra weights are tolerated when an expression is shown.
void Face::warnAboutExpressions() const {
    if (expressions.size() < kExpressionCount)
        engine::Log::Warning(
            "Face \"{}\": {} expressions, one per expression type ({}) are needed; asking for a "
            "missing one leaves the face as it is",
            name(), expressions.size(), kExpressionCount);
    const engine::SkinnedMeshRenderer* m = mouth.get();
    if (!m) return;
    for (size_t i = 0; i < expressions.size(); ++i) {
        size_t weights = expressions[i].MouthBlendShapes.size();
        if (weights > static_cast<size_t>(m->blendShapeCount()))
            engine::Log::Warning(
                "Face \"{}\": expression {} holds {} mouth weights for {} blend shapes; the "
                "extra ones are ignored",
                name(), i, weights, m->blendShapeCount());
    }
}

void Face::SetExpression(ExpressionType expressionType) {
    auto index = static_cast<size_t>(expressionType);
    // A refused request changes neither the face nor the current expression.
    if (static_cast<int32_t>(expressionType) < 0 || index >= expressions.size()) return;
    currentExpression_ = index;
    SetCurrentFaceParam(expressions[index]);
}

// Applies any expression, listed or not, and does not update which one is current.
void Face::SetCurrentFaceParam(const Expression& e) {
    SetPosition(leftBrow.get(), e.Left.EyeBrowPos);
    SetEuler(leftBrow.get(), e.Left.EyeBrowRot);
    SetPosition(rightBrow.get(), e.Right.EyeBrowPos);
    SetEuler(rightBrow.get(), e.Right.EyeBrowRot);
    // Eyes take position and scale, while eyeballs and lids only turn.
    SetPosition(leftEye.get(), e.Left.EyePos);
    SetPosition(rightEye.get(), e.Right.EyePos);
    SetScale(leftEye.get(), e.Left.EyeScale);
    SetScale(rightEye.get(), e.Right.EyeScale);
    SetEuler(leftEyeBall.get(), e.Left.EyeBallRot);
    SetEuler(rightEyeBall.get(), e.Right.EyeBallRot);
    SetEuler(leftEyeUpperLid.get(), e.Left.UpperLidRot);
    SetEuler(rightEyeUpperLid.get(), e.Right.UpperLidRot);
    SetEuler(leftEyeLowerLid.get(), e.Left.LowerLidRot);
    SetEuler(rightEyeLowerLid.get(), e.Right.LowerLidRot);
    engine::SkinnedMeshRenderer* m = mouth.get();
    if (!m) return;
    // Weights past the mouth's own shapes were warned about at start.
    size_t count = std::min(e.MouthBlendShapes.size(), static_cast<size_t>(m->blendShapeCount()));
    // Shapes beyond the stored weights are not reset: with three weights on a mouth of five
    // shapes, the last two keep what they had.
    for (size_t i = 0; i < count; ++i)
        m->SetBlendShapeWeight(static_cast<int>(i), e.MouthBlendShapes[i]);
}

namespace {

// The look of one side's parts; a missing part keeps what `side` holds for it.
void RecordSide(Side& side, const engine::Transform* brow, const engine::Transform* eye,
                const engine::Transform* ball, const engine::Transform* upperLid,
                const engine::Transform* lowerLid) {
    // Reads exactly the values that SetCurrentFaceParam writes; a value added to one belongs in
    // the other too.
    if (brow) {
        side.EyeBrowPos = brow->localPosition();
        side.EyeBrowRot = brow->localEulerAngles();
    }
    if (eye) {
        side.EyePos = eye->localPosition();
        side.EyeScale = eye->localScale();
    }
    if (ball) side.EyeBallRot = ball->localEulerAngles();
    if (upperLid) side.UpperLidRot = upperLid->localEulerAngles();
    if (lowerLid) side.LowerLidRot = lowerLid->localEulerAngles();
}

}  // namespace

// Overwrites the look but leaves Type alone.
void Face::Record(Expression& e) const {
    RecordSide(e.Left, leftBrow.get(), leftEye.get(), leftEyeBall.get(), leftEyeUpperLid.get(),
               leftEyeLowerLid.get());
    RecordSide(e.Right, rightBrow.get(), rightEye.get(), rightEyeBall.get(), rightEyeUpperLid.get(),
               rightEyeLowerLid.get());
    // Fills only the weights the expression already has room for, so an empty list stays empty.
    // Capture sizes the list first for this reason.
    if (const engine::SkinnedMeshRenderer* m = mouth.get())
        for (size_t i = 0; i < e.MouthBlendShapes.size(); ++i)
            e.MouthBlendShapes[i] = m->GetBlendShapeWeight(static_cast<int>(i));
}

// Copies the face's present look into every entry of this type, duplicates included. The face does
// not change, and a type without an entry is ignored.
void Face::Debug_SetExpression(ExpressionType expressionType) {
    for (Expression& e : expressions)
        if (e.Type == expressionType) Record(e);
}

void Face::Debug_FetchParts() {
    std::string notFound;
    // Collects names as a quoted list, such as "LeftBrow", "RightEye", for a single warning at the
    // end.
    auto note = [&notFound](std::string_view objectName) {
        notFound += notFound.empty() ? "\"" : ", \"";
        notFound += objectName;
        notFound += "\"";
    };
    for (FacePart part : kAllParts) {
        engine::GameObject* found = engine::GameObject::Find(PartObjectName(part));
        // A part is assigned only when its object is found, so a failed search never clears an
        // existing reference.
        if (found)
            this->*PartMember(part) = found->transform();
        else
            note(PartObjectName(part));
    }
    engine::GameObject* mouthObject = engine::GameObject::Find(kMouthObjectName);
    // An object of the right name but without a skinned mesh counts as not found.
    auto* skinned =
        mouthObject ? mouthObject->GetComponent<engine::SkinnedMeshRenderer>() : nullptr;
    if (skinned)
        mouth = skinned;
    else
        note(kMouthObjectName);
    if (!notFound.empty())
        engine::Log::Warning(
            "Face \"{}\": no active object {} (a mouth needs a skinned mesh); those parts keep "
            "their references",
            name(), notFound);
}

// Makes a new expression from the face as it looks now. Missing parts leave the expression's
// default values in place.
Face::Expression Face::Capture(ExpressionType type) const {
    Expression e;
    e.Type = type;
    if (const engine::SkinnedMeshRenderer* m = mouth.get())
        e.MouthBlendShapes.resize(static_cast<size_t>(m->blendShapeCount()));
    Record(e);
    return e;
}

// Returns the entry to record into, making it if needed. An existing entry is returned with its
// old values, so recording is up to the caller. The reference points into expressions and must not
// be kept across later additions to it.
Face::Expression& Face::Dev_ExpressionToRecord(ExpressionType type) {
    for (Expression& e : expressions)
        if (e.Type == type) return e;
    auto index = static_cast<size_t>(type);
    // The type's own index is already taken by another entry, so the new one goes at the end.
    if (expressions.size() > index) {
        expressions.push_back(Capture(type));
        return expressions.back();
    }
    // Each added entry takes the current size as its type, which equals the index it lands at.
    // Asking for type 4 with two entries adds types 2, 3 and 4, all holding the present look.
    while (expressions.size() <= index)
        expressions.push_back(Capture(static_cast<ExpressionType>(expressions.size())));
    return expressions[index];
}
