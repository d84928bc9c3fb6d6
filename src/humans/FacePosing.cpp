/*
 * Edits one recorded expression of a face by posing the live face and then reading it back. The
 * face is first put in a starting look, each edit is checked against what an expression can hold
 * and applied to the scene objects, and only then is the whole look recorded. The helpers report a
 * problem by throwing PosingError, which the entry point turns into a false result and a message.
 * The part check must come before the edits, because they use the mouth without testing it.
 */
#include "humans/FacePosing.h"

#include <fmt/format.h>

#include <string>

#include "humans/Face.h"
#include "humans/PosingError.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Mesh.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace {

using Kind = PoseEdit::Kind;
using Expression = FaceExpression;

// A value without a registered name is shown as its number, so 9 reads "9" in a message.
std::string TypeName(FaceExpressionType type) {
    auto name = engine::EnumNames<FaceExpressionType>::ToName(type);
    return name ? std::string(*name) : std::to_string(static_cast<int>(type));
}

// Searches by the element's own Type, unlike Face::SetExpression, which goes by list position;
// with duplicates the first one wins.
const Expression* FirstOfType(const Face& face, FaceExpressionType type) {
    for (const Expression& e : face.Expressions())
        if (e.Type == type) return &e;
    return nullptr;
}

// Depth-first, the object itself first.
engine::Transform* FindNamed(engine::Transform& from, std::string_view name) {
    if (from.gameObject()->name() == name) return &from;
    for (int i = 0; i < from.childCount(); ++i)
        if (engine::Transform* found = FindNamed(*from.GetChild(i), name)) return found;
    return nullptr;
}

// An empty path or "." means the face itself. A path lookup is tried first, and only a text
// without a slash falls back to a search by object name, so "Eyes/LeftBrow" must match as a path
// while "LeftBrow" may sit at any depth.
engine::Transform* Resolve(Face& face, const std::string& path) {
    if (path.empty() || path == ".") return face.transform();
    if (engine::Transform* below = face.transform()->Find(path)) return below;
    return path.find('/') == std::string::npos ? FindNamed(*face.transform(), path) : nullptr;
}

// What an expression records of each kind of part.
const char* Recorded(FacePart part) {
    switch (part) {
        case FacePart::LeftBrow:
        case FacePart::RightBrow:
            return "position and rotation";
        case FacePart::LeftEye:
        case FacePart::RightEye:
            return "position and scale";
        default:
            return "rotation";
    }
}

// Must agree with Recorded, which words the same rule for the error message. BlendShape is refused
// for every part here, since the mouth is handled before this check.
bool Records(FacePart part, Kind kind) {
    switch (part) {
        case FacePart::LeftBrow:
        case FacePart::RightBrow:
            return kind == Kind::Position || kind == Kind::Rotation;
        case FacePart::LeftEye:
        case FacePart::RightEye:
            return kind == Kind::Position || kind == Kind::Scale;
        default:
            return kind == Kind::Rotation;
    }
}

const char* KindName(Kind kind) {
    switch (kind) {
        case Kind::Position:
            return "position";
        case Kind::Rotation:
            return "rotation";
        case Kind::Scale:
            return "scale";
        case Kind::BlendShape:
            return "blend";
    }
    return "?";
}

// The target must not be null, or it would match the first part whose reference is unset.
std::optional<FacePart> PartAt(const Face& face, const engine::Transform* target) {
    for (int i = 0; i < kFacePartCount; ++i) {
        auto part = static_cast<FacePart>(i);
        if (face.Part(part) == target) return part;
    }
    return std::nullopt;
}

int ShapeIndex(const engine::SkinnedMeshRenderer& mouth, const PoseEdit& edit,
               const std::string& where) {
    int index = FindBlendShape(mouth, edit.shape);
    if (index < 0)
        throw PosingError{fmt::format("{}: the mouth has no blend shape \"{}\" ({} shapes)", where,
                                      edit.shape, mouth.blendShapeCount())};
    return index;
}

// Gathers every missing part before throwing, so one message lists them all, for example
// "LeftEye_Ball, Mouth".
void RequireParts(const Face& face, const std::string& where) {
    std::string missing;
    for (int i = 0; i < kFacePartCount; ++i)
        if (!face.Part(static_cast<FacePart>(i)))
            missing += (missing.empty() ? "" : ", ") +
                       std::string(Face::PartObjectName(static_cast<FacePart>(i)));
    if (!face.Mouth()) missing += std::string(missing.empty() ? "" : ", ") + "Mouth";
    if (!missing.empty())
        throw PosingError{fmt::format(
            "{}: the face has no {}; set its part references (or find them by name first) so "
            "that every part is recorded",
            where, missing)};
}

// Changes the scene object, not the recorded values; the expression is passed only so that its
// weight list can be lengthened.
void ApplyEdit(Face& face, Expression& expression, const PoseEdit& edit, const std::string& where) {
    engine::Transform* target = Resolve(face, edit.path);
    if (!target)
        throw PosingError{fmt::format("{}: \"{}\" names no object of the face", where, edit.path)};
    if (edit.kind == Kind::BlendShape) {
        engine::SkinnedMeshRenderer* mouth = face.Mouth();
        // Compares game objects because the target is a transform and the mouth a renderer, two
        // components of one object.
        if (target->gameObject() != mouth->gameObject())
            throw PosingError{fmt::format(
                "{}: \"{}\" is not the mouth; expressions record blend shapes of the mouth only",
                where, edit.path)};
        int index = ShapeIndex(*mouth, edit, where);
        // Recording fills only the length the list already has, so the list must reach the edited
        // shape. With 3 weights and index 5 it grows to 6, and the new zeros are overwritten when
        // the look is recorded.
        if (expression.MouthBlendShapes.size() <= static_cast<size_t>(index))
            expression.MouthBlendShapes.resize(static_cast<size_t>(index) + 1);
        mouth->SetBlendShapeWeight(index, edit.weight);
        return;
    }
    std::optional<FacePart> part = PartAt(face, target);
    if (!part)
        throw PosingError{
            fmt::format("{}: \"{}\" is no part of the face's expressions", where, edit.path)};
    if (!Records(*part, edit.kind))
        throw PosingError{fmt::format("{}: expressions record the {} of \"{}\", not its {}", where,
                                      Recorded(*part), Face::PartObjectName(*part),
                                      KindName(edit.kind))};
    if (edit.kind == Kind::Position) target->SetLocalPosition(edit.vector);
    if (edit.kind == Kind::Rotation) target->SetLocalEulerAngles(edit.vector);
    if (edit.kind == Kind::Scale) target->SetLocalScale(edit.vector);
}

void Express(Face& face, const ExpressionChange& change, const std::string& where) {
    if (change.fetchParts) face.Debug_FetchParts();
    RequireParts(face, where);
    // Without an explicit start the expression begins from its own recorded look. If the face has
    // none yet, its present look is the start; only a start that was asked for by name must exist.
    FaceExpressionType start = change.from.value_or(change.expression);
    const Expression* startLook = FirstOfType(face, start);
    if (change.from && !startLook)
        throw PosingError{
            fmt::format("{}: the face has no {} expression to start from", where, TypeName(start))};
    // Has to come before the next call, which may add elements to the list and so invalidate this
    // pointer; an expression added there also captures the look applied here.
    if (startLook) face.SetCurrentFaceParam(*startLook);
    Expression& recorded = face.Dev_ExpressionToRecord(change.expression);
    for (const PoseEdit& edit : change.edits) ApplyEdit(face, recorded, edit, where);
    // Reached only when every edit passed. It reads all parts back from the scene, so parts
    // without an edit are recorded with their starting look.
    face.Debug_SetExpression(change.expression);
}

}  // namespace

bool ExpressAndRecord(Face& face, const ExpressionChange& change, const std::string& where,
                      std::string& error) {
    return CatchPosingError([&] { Express(face, change, where); }, error);
}
