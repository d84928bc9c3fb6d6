#include "app/PoseAuthoring.h"

#include <fmt/format.h>

#include <memory>
#include <utility>

#include "app/PoseSplice.h"
#include "app/TemplateCharacters.h"
#include "humans/HumanBase.h"
#include "platform/serialize/ObjectTemplate.h"

namespace app {

namespace {

bool Fail(std::string& error, std::string message) {
    error = std::move(message);
    return false;
}

bool Edit(const PoseEditRequest& request, PoseEditOutcome& outcome) {
    const std::string& where = request.templatePath;
    std::string& error = outcome.error;
    TemplateText source;
    TemplateCharacter entry;
    if (!ReadTemplateText(where, source, error) ||
        !FindTemplateCharacter(source.document, request.character, where, entry, error))
        return false;
    engine::GameObject* instance = InstantiateTemplateText(source, error);
    if (!instance) return false;
    outcome.character = engine::FindBelow(*instance, entry.objectPath);
    HumanBase* human = outcome.character ? outcome.character->GetComponent<HumanBase>() : nullptr;
    // Two objects of one name under one parent: the path finds the first.
    if (!human)
        return Fail(error, fmt::format("{}: object \"{}\" cannot be told from its siblings", where,
                                       ShownObjectPath(entry.objectPath)));
    return PoseAndRecord(*human, request, where, error) &&
           SplicePoses(source, entry.jsonPath, *human, *instance, error);
}

}  // namespace

PoseEditOutcome EditPose(const PoseEditRequest& request) {
    PoseEditOutcome outcome;
    outcome.ok = Edit(request, outcome);
    return outcome;
}

}  // namespace app
