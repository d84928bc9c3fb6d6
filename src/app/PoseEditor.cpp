#include "app/PoseEditor.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <iostream>

#include "app/CommandLine.h"
#include "app/GameRunner.h"
#include "app/PoseAuthoring.h"
#include "app/PoseEditParsing.h"
#include "math/Angles.h"
#include "platform/engine/Engine.h"
#include "platform/physics3d/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/window/HeadlessRenderer.h"

namespace app {

namespace {

constexpr float kPictureFieldOfView = 30;

// A camera in front of the character (looking along +z) that has its body in view: the
// renderers carried by its 3D bodies, so that a large backdrop does not shrink the figure.
void FrameForPicture(const engine::GameObject& character) {
    std::vector<engine::Renderer*> renderers;
    character.GetComponentsInChildren(renderers);
    std::erase_if(renderers, [](const engine::Renderer* r) {
        return r->GetComponentInParent<engine::Rigidbody>() == nullptr;
    });
    if (renderers.empty()) character.GetComponentsInChildren(renderers);
    engine::Bounds box{character.transform()->position(), {0.5f, 0.5f, 0.5f}};
    for (size_t i = 0; i < renderers.size(); ++i) {
        if (i == 0) box = renderers[i]->bounds();
        box.Encapsulate(renderers[i]->bounds());
    }
    float radius = std::max(0.1f, box.extents.Length());
    engine::GameObject* cameraObject = engine::GameObject::Create("PoseEditorCamera");
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->fieldOfView = kPictureFieldOfView;
    // The narrower of the two view angles decides how far back the whole sphere fits.
    float halfHeight = kPictureFieldOfView * 0.5f * math::kDegToRad;
    float halfWidth = std::atan(std::tan(halfHeight) * camera->aspect());
    float distance = radius / std::sin(std::min(halfHeight, halfWidth));
    cameraObject->transform()->SetPosition(box.center - math::Vec3{0, 0, distance});
    camera->nearClipPlane = std::max(0.01f, distance - radius * 2);
    camera->farClipPlane = distance + radius * 2;
}

bool WritePicture(engine::Engine& engine, const engine::GameObject& character,
                  const std::string& file) {
    FrameForPicture(character);
    auto pictures = engine::HeadlessRenderer::Create(engine);
    return pictures && pictures->WriteScreenshot(file);
}

}  // namespace

void AddPoseEditorOptions(CLI::App& cli, PoseEditorOptions& o) {
    const char* group = "Pose editing";
    auto* edit =
        cli.add_option("--edit-pose", o.templatePath,
                       "Edit a reaction pose of the character in this object template (asset "
                       "path, e.g. characters/Bob.json) and write the poses back into it; with "
                       "--screenshot, also draws the posed character")
            ->group(group);
    auto reactionNames = CLI::IsMember({"Idle", "Shocked", "Damaged", "Celebrate"});
    cli.add_option("--reaction", o.reaction,
                   "The pose to record: Idle, Shocked, Damaged, Celebrate")
        ->check(reactionNames)
        ->needs(edit)
        ->group(group);
    edit->needs(cli.get_option("--reaction"));
    cli.add_option("--from", o.from,
                   "Start from this pose (applied, and what it records is recorded too) instead "
                   "of the reaction's own")
        ->check(reactionNames)
        ->needs(edit)
        ->group(group);
    cli.add_option("--set", o.edits,
                   "Change the posed character before recording, by object path below it: "
                   "\"Head:rotation=0,0,15\", \"Head:position=x,y,z\", \"Head:scale=1.2\", "
                   "\"Face:blend=2,100\" (shape index or name, weight); repeatable")
        ->needs(edit)
        ->group(group);
    cli.add_flag("--fetch", o.fetchTargets,
                 "Resolve the poses' transform targets from their paths first")
        ->needs(edit)
        ->group(group);
    cli.add_option("--character", o.character,
                   "Object path of the character in the template, when it holds several")
        ->needs(edit)
        ->group(group);
}

int RunPoseEditor(const Options& options) {
    const PoseEditorOptions& o = options.poseEditor;
    PoseEditRequest request;
    request.templatePath = o.templatePath;
    request.reaction = *engine::EnumNames<HumanReactionType>::FromName(o.reaction);
    if (!o.from.empty()) request.from = engine::EnumNames<HumanReactionType>::FromName(o.from);
    request.fetchTargets = o.fetchTargets;
    if (!o.character.empty()) request.character = o.character;
    for (const std::string& text : o.edits) {
        std::string error;
        auto edit = ParsePoseEdit(text, error);
        if (!edit) {
            std::cerr << "--set " << error << "\n";
            return 2;
        }
        request.edits.push_back(*edit);
    }
    engine::EngineOptions engineOptions;
    engineOptions.assetsRoot = FindAssets(options);
    engineOptions.headless = true;
    engine::Engine engine(engineOptions);
    PoseEditOutcome outcome = EditPose(request);
    if (!outcome.ok) {
        std::cerr << "pose not written: " << outcome.error << "\n";
        return 1;
    }
    std::cout << "wrote the " << o.reaction << " pose into " << o.templatePath << "\n";
    if (!options.screenshot.empty() &&
        !WritePicture(engine, *outcome.character, options.screenshot))
        return 3;
    return 0;
}

}  // namespace app
