#include "app/PoseAuthoring.h"

#include <fmt/format.h>

#include <memory>
#include <utility>

#include "app/PoseSplice.h"
#include "app/TemplateCharacters.h"
#include "humans/HumanBase.h"
#include "platform/serialize/Instantiate.h"
#include "platform/serialize/ObjectTemplate.h"

namespace app {

namespace {

bool Fail(std::string& error, std::string message) {
    error = std::move(message);
    return false;
}

// Builds the template from the file's own JSON so that any error in it stops the edit.
engine::GameObject* InstantiateTemplate(const TemplateText& source, std::string& error) {
    engine::ReadContext ctx;
    ctx.file = source.assetPath;
    engine::TemplateBuilder builder(ctx);
    std::unique_ptr<engine::GameObject> tree = builder.Build(source.document, "");
    engine::GameObject* raw = tree.get();
    ctx.ResolveReferences([raw](std::string_view path) { return engine::FindBelow(*raw, path); });
    if (ctx.errors > 0) {
        Fail(error, fmt::format("{}: the template has {} error(s) (logged above); mend them first "
                                "so that no configured value is lost",
                                source.assetPath, ctx.errors));
        return nullptr;
    }
    engine::GameObject* instance = engine::Instantiate(*tree);
    if (!instance)
        Fail(error, fmt::format("{}: the template could not be copied", source.assetPath));
    return instance;
}

bool Edit(const PoseEditRequest& request, PoseEditOutcome& outcome) {
    const std::string& where = request.templatePath;
    std::string& error = outcome.error;
    TemplateText source;
    TemplateCharacter entry;
    if (!ReadTemplateText(where, source, error) ||
        !FindTemplateCharacter(source.document, request.character, where, entry, error))
        return false;
    engine::GameObject* instance = InstantiateTemplate(source, error);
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
