#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "humans/FaceExpression.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/serialize/ReflectFwd.h"

/// The transforms of a face rig, in the order the face applies them.
enum class FacePart : uint8_t {
    LeftBrow,
    RightBrow,
    LeftEye,
    RightEye,
    LeftEyeBall,
    RightEyeBall,
    LeftEyeUpperLid,
    RightEyeUpperLid,
    LeftEyeLowerLid,
    RightEyeLowerLid,
};
inline constexpr int kFacePartCount = 10;

/// A face made of separate parts (brows, eyes, eyeballs, lids and a mouth with blend shapes)
/// that takes one of its recorded expressions at once. The expressions are the face's own
/// configured data; a missing part is skipped, so the rest of the face still shows them.
class Face : public engine::Component {
public:
    using ExpressionType = FaceExpressionType;
    using Expression = FaceExpression;

    /// One expression per type is expected.
    static constexpr size_t kExpressionCount = 6;
    /// The object Debug_FetchParts looks for to fill `part` ("LeftEye_Ball").
    static std::string_view PartObjectName(FacePart part);
    static constexpr std::string_view kMouthObjectName = "Mouth";

    const std::vector<Expression>& Expressions() const { return expressions; }
    /// The expression last set (an element of Expressions()), or null before the first.
    const Expression* CurrentExpression() const;

    /// Applies the expression at the list position of the type's value, whatever that
    /// element's own Type says. A list without that position leaves the face as it is.
    void SetExpression(ExpressionType expressionType);
    /// Applies `expression` to the parts: brows, eyes, eyeballs, lids, then the mouth's weights
    /// (as many as the expression holds).
    void SetCurrentFaceParam(const Expression& expression);
    void Blink() {}

    /// Authoring: records the face's current look into every expression of that type; the
    /// mouth's weights fill the length each expression already has.
    void Debug_SetExpression(ExpressionType expressionType);
    /// Authoring: fills the part references from the active objects of those names anywhere in
    /// the loaded scenes. A name not found keeps its reference and is named in one warning.
    void Debug_FetchParts();
    /// Authoring: the first expression of `type`. A face without one gets it, holding its current
    /// look and every mouth weight, with any missing before it, at the index that shows it.
    Expression& Dev_ExpressionToRecord(ExpressionType type);

    engine::Transform* Part(FacePart part) const { return (this->*PartMember(part)).get(); }
    engine::SkinnedMeshRenderer* Mouth() const { return mouth.get(); }

    static void Reflect(engine::Reflector<Face>& r);

protected:
    void Start() override;

private:
    using PartRef = engine::Ref<engine::Transform> Face::*;
    static PartRef PartMember(FacePart part);
    /// Writes the parts' current look into `e`; the mouth's weights fill the length it has.
    void Record(Expression& e) const;
    Expression Capture(ExpressionType type) const;
    void warnAboutMissingParts() const;
    void warnAboutExpressions() const;

    std::vector<Expression> expressions;
    std::optional<size_t> currentExpression_;
    engine::Ref<engine::Transform> leftBrow, rightBrow;
    engine::Ref<engine::Transform> leftEye, rightEye;
    engine::Ref<engine::Transform> leftEyeBall, rightEyeBall;
    engine::Ref<engine::Transform> leftEyeUpperLid, rightEyeUpperLid;
    engine::Ref<engine::Transform> leftEyeLowerLid, rightEyeLowerLid;
    engine::Ref<engine::SkinnedMeshRenderer> mouth;
};
