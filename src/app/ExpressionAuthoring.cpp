#include "app/ExpressionAuthoring.h"

#include <fmt/format.h>

#include <utility>

#include "app/PoseSplice.h"
#include "app/TemplateCharacters.h"
#include "humans/Face.h"
#include "platform/serialize/ObjectTemplate.h"

namespace app {

namespace {

bool Fail(std::string& error, std::string message) {
    error = std::move(message);
    return false;
}

bool Edit(const ExpressionEditRequest& request, ExpressionEditOutcome& outcome) {
    static const TemplateComponentKind kFace{typeid(Face), "face", "a Face"};
    const std::string& where = request.templatePath;
    std::string& error = outcome.error;
    TemplateText source;
    TemplateCharacter entry;
    if (!ReadTemplateText(where, source, error) ||
        !FindTemplateComponent(source.document, kFace, request.face, where, entry, error))
        return false;
    engine::GameObject* instance = InstantiateTemplateText(source, error);
    if (!instance) return false;
    outcome.face = engine::FindBelow(*instance, entry.objectPath);
    Face* face = outcome.face ? outcome.face->GetComponent<Face>() : nullptr;
    // Two objects of one name under one parent: the path finds the first.
    if (!face)
        return Fail(error, fmt::format("{}: object \"{}\" cannot be told from its siblings", where,
                                       ShownObjectPath(entry.objectPath)));
    return ExpressAndRecord(*face, request, where, error) &&
           SpliceExpressions(source, entry.jsonPath, *face, *instance, error);
}

}  // namespace

ExpressionEditOutcome EditExpression(const ExpressionEditRequest& request) {
    ExpressionEditOutcome outcome;
    outcome.ok = Edit(request, outcome);
    return outcome;
}

}  // namespace app
