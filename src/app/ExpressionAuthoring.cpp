/*
 * Opens a template with a copy in the scene, records the requested expression on the copy's face,
 * then splices it into the template, with one error string shared by all the steps.
 */
#include "app/ExpressionAuthoring.h"

#include "app/OpenedTemplate.h"
#include "humans/Face.h"

namespace app {

namespace {

bool Edit(const ExpressionEditRequest& request, ExpressionEditOutcome& outcome) {
    static const TemplateComponentKind kFace{typeid(Face), "face", "a Face"};
    OpenedTemplate opened;
    Face* face = OpenTemplateComponent<Face>(request.templatePath, kFace, request.face, opened,
                                             outcome.error);
    outcome.face = opened.owner;
    // A step runs only when the one before it succeeded, so a failed recording leaves the file
    // unspliced.
    return face && ExpressAndRecord(*face, request, request.templatePath, outcome.error) &&
           SpliceExpressions(opened.source, opened.entry.jsonPath, *face, *opened.instance,
                             outcome.error);
}

}  // namespace

ExpressionEditOutcome EditExpression(const ExpressionEditRequest& request) {
    ExpressionEditOutcome outcome;
    outcome.ok = Edit(request, outcome);
    return outcome;
}

}  // namespace app
