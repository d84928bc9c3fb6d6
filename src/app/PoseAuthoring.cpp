/*
 * Finds a character in a template, poses and records it on a scene copy, then splices the recorded
 * poses into the template's text, stopping at the first step that fails.
 */
#include "app/PoseAuthoring.h"

#include "app/OpenedTemplate.h"
#include "humans/HumanBase.h"

namespace app {

namespace {

bool Edit(const PoseEditRequest& request, PoseEditOutcome& outcome) {
    static const TemplateComponentKind kCharacter{typeid(HumanBase), "character",
                                                  "a kind of HumanBase"};
    OpenedTemplate opened;
    HumanBase* human = OpenTemplateComponent<HumanBase>(request.templatePath, kCharacter,
                                                        request.character, opened, outcome.error);
    // Set before the result is checked, so it may be filled, or null, in an outcome whose ok is
    // false.
    outcome.character = opened.owner;
    return human && PoseAndRecord(*human, request, request.templatePath, outcome.error) &&
           SplicePoses(opened.source, opened.entry.jsonPath, *human, *opened.instance,
                       outcome.error);
}

}  // namespace

PoseEditOutcome EditPose(const PoseEditRequest& request) {
    PoseEditOutcome outcome;
    outcome.ok = Edit(request, outcome);
    return outcome;
}

}  // namespace app
