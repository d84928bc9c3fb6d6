/*
 * Runs the template editor of the command line: registers its options, then turns them into one of
 * three requests, for a pose, an expression or a dress. Each run parses its texts first, starts a
 * headless engine, makes the edit and, when a screenshot is asked for, frames a new camera on the
 * edited copy and draws it. The engine is local to the run and must outlive the use of that copy.
 * Exit codes are shared: 2 for malformed text, 1 for an edit not written, 3 for a picture that
 * failed after the template was already written.
 */
#include "app/PoseEditor.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <iostream>

#include "app/CommandLine.h"
#include "app/DressAuthoring.h"
#include "app/ExpressionAuthoring.h"
#include "app/GameRunner.h"
#include "app/PoseAuthoring.h"
#include "app/PoseEditParsing.h"
#include "humans/Face.h"
#include "math/Angles.h"
#include "platform/engine/Engine.h"
#include "platform/physics3d/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshPrimitives.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/window/HeadlessRenderer.h"

namespace app {

namespace {

constexpr float kPictureFieldOfView = 30;

// A camera looking along `view` at the subject, with its body in view: the renderers carried by
// its 3D bodies, so that a large backdrop does not shrink a character's figure.
void FrameForPicture(const engine::GameObject& subject, math::Vec3 view) {
    std::vector<engine::Renderer*> renderers;
    subject.GetComponentsInChildren(renderers);
    std::erase_if(renderers, [](const engine::Renderer* r) {
        return r->GetComponentInParent<engine::Rigidbody>() == nullptr;
    });
    if (renderers.empty()) subject.GetComponentsInChildren(renderers);
    // Stands when the subject has no renderers at all; otherwise the first renderer's bounds
    // replace it, so the subject's origin does not widen the box.
    engine::Bounds box{subject.transform()->position(), {0.5f, 0.5f, 0.5f}};
    for (size_t i = 0; i < renderers.size(); ++i) {
        if (i == 0) box = renderers[i]->bounds();
        box.Encapsulate(renderers[i]->bounds());
    }
    // The sphere round the box fits from whatever side the camera looks; the floor keeps the
    // distance above zero for an empty box.
    float radius = std::max(0.1f, box.extents.Length());
    engine::GameObject* cameraObject = engine::GameObject::Create("PoseEditorCamera");
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->fieldOfView = kPictureFieldOfView;
    // The narrower of the two view angles decides how far back the whole sphere fits.
    float halfHeight = kPictureFieldOfView * 0.5f * math::kDegToRad;
    float halfWidth = std::atan(std::tan(halfHeight) * camera->aspect());
    // With a square picture both half angles are 15 degrees, and a sphere of radius 1 needs 1 /
    // sin(15) = 3.86 units. At aspect 0.5 the half width is atan(0.268 * 0.5) = 7.6 degrees and
    // the distance about 7.5.
    float distance = radius / std::sin(std::min(halfHeight, halfWidth));
    // The view must be of unit length, or the camera would stand at another distance than the one
    // worked out.
    cameraObject->transform()->SetPositionAndRotation(box.center - view * distance,
                                                      math::Quat::LookRotation(view));
    // The sphere spans one radius either side of its centre and the planes leave one more: at
    // distance 3.86 and radius 1 they lie at 1.86 and 5.86.
    camera->nearClipPlane = std::max(0.01f, distance - radius * 2);
    camera->farClipPlane = distance + radius * 2;
}

// False both when no renderer can be created and when the file cannot be written; callers give
// exit code 3 for either.
bool WritePicture(engine::Engine& engine, const engine::GameObject& subject, math::Vec3 view,
                  const std::string& file) {
    FrameForPicture(subject, view);
    auto pictures = engine::HeadlessRenderer::Create(engine);
    return pictures && pictures->WriteScreenshot(file);
}

// Uses the game's own search for assets, so an asset path names the same template file here as in
// a game run.
engine::EngineOptions HeadlessEngine(const Options& options) {
    engine::EngineOptions engineOptions;
    engineOptions.assetsRoot = FindAssets(options);
    engineOptions.headless = true;
    return engineOptions;
}

// Stops at the first malformed text, with the edits before it already added; callers give the list
// up then and return before an engine or template is touched.
bool ParseEdits(const std::vector<std::string>& texts, std::vector<PoseEdit>& edits) {
    for (const std::string& text : texts) {
        std::string error;
        auto edit = ParsePoseEdit(text, error);
        if (!edit) {
            std::cerr << "--set " << error << "\n";
            return false;
        }
        edits.push_back(*edit);
    }
    return true;
}

// A face template on its own is drawn on a plain head, as its parts sit half inside one: a ball
// of radius 0.5 round the face's centre, at the face's scale.
void AddStandInHead(const engine::GameObject& face) {
    // Only a face at the root of the copy gets a ball; one below another object is drawn with what
    // surrounds it.
    if (face.parent()) return;
    engine::GameObject* head = engine::GameObject::Create("PoseEditorHead");
    head->transform()->SetPositionAndRotation(face.transform()->position(),
                                              face.transform()->rotation());
    // The ball has no parent, so the face's world scale serves as its local scale: a face at scale
    // 2 gets a ball of radius 1. Being no child of the face, it does not count in FrameForPicture.
    head->transform()->SetLocalScale(face.transform()->lossyScale());
    head->AddComponent<engine::MeshFilter>()->SetSharedMesh(engine::primitives::Sphere());
    auto skin = std::make_shared<engine::Material>("PoseEditorHead");
    skin->SetColor(math::ColorRGBA::Bytes(255, 210, 180));
    head->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(skin);
}

int RunExpressionEditor(const Options& options) {
    const PoseEditorOptions& o = options.poseEditor;
    ExpressionEditRequest request;
    request.templatePath = o.templatePath;
    // The dereference relies on the option's check, which lets through only the six listed names.
    request.expression = *engine::EnumNames<FaceExpressionType>::FromName(o.expression);
    if (!o.fromExpression.empty())
        request.from = engine::EnumNames<FaceExpressionType>::FromName(o.fromExpression);
    request.fetchParts = o.fetchTargets;
    if (!o.face.empty()) request.face = o.face;
    if (!ParseEdits(o.edits, request.edits)) return 2;
    engine::Engine engine(HeadlessEngine(options));
    ExpressionEditOutcome outcome = EditExpression(request);
    if (!outcome.ok) {
        std::cerr << "expression not written: " << outcome.error << "\n";
        return 1;
    }
    std::cout << "wrote the " << o.expression << " expression into " << o.templatePath << "\n";
    // Seen from in front of the face: it looks along its own forward axis.
    math::Vec3 view = -outcome.face->transform()->forward();
    // Added only for a picture and after the write, so the ball cannot reach the template.
    if (!options.screenshot.empty()) AddStandInHead(*outcome.face);
    if (!options.screenshot.empty() &&
        !WritePicture(engine, *outcome.face, view, options.screenshot))
        return 3;
    return 0;
}

int RunDressEditor(const Options& options) {
    const PoseEditorOptions& o = options.poseEditor;
    DressEditRequest request;
    request.templatePath = o.templatePath;
    std::string error;
    if (!ParseDress(o.dress, request, error)) {
        std::cerr << "--dress " << error << "\n";
        return 2;
    }
    engine::Engine engine(HeadlessEngine(options));
    DressEditOutcome outcome = EditDress(request);
    if (!outcome.ok) {
        std::cerr << "dress not written: " << outcome.error << "\n";
        return 1;
    }
    std::cout << "dressed " << o.templatePath << " as " << o.dress << "\n";
    if (!options.screenshot.empty() &&
        !WritePicture(engine, *outcome.model, math::Vec3::Forward(), options.screenshot))
        return 3;
    return 0;
}

}  // namespace

// The options write straight into `o`, which must therefore outlive the parse. The needs rules
// chain: --from needs --reaction, which needs --edit-pose, so a start pose without a template is
// refused.
void AddPoseEditorOptions(CLI::App& cli, PoseEditorOptions& o) {
    const char* group = "Pose editing";
    auto* edit =
        cli.add_option("--edit-pose", o.templatePath,
                       "Edit a reaction pose (--reaction) of the character, or an expression "
                       "(--edit-expression) of the face, in this object template (asset path, "
                       "e.g. characters/Bob.json) and write them back into it; with "
                       "--screenshot, also draws the result")
            ->group(group);
    auto reactionNames = CLI::IsMember({"Idle", "Shocked", "Damaged", "Celebrate"});
    auto* reaction = cli.add_option("--reaction", o.reaction,
                                    "The pose to record: Idle, Shocked, Damaged, Celebrate")
                         ->check(reactionNames)
                         ->needs(edit)
                         ->group(group);
    cli.add_option("--from", o.from,
                   "Start from this pose (applied, and what it records is recorded too) instead "
                   "of the reaction's own")
        ->check(reactionNames)
        ->needs(reaction)
        ->group(group);
    cli.add_option("--set", o.edits,
                   "Change the posed character (or face) before recording, by object path below "
                   "it (a face's parts also by name): \"Head:rotation=0,0,15\", "
                   "\"Head:position=x,y,z\", \"Head:scale=1.2\", \"Face:blend=2,100\" (shape "
                   "index or name, weight); repeatable")
        ->needs(edit)
        ->group(group);
    cli.add_flag("--fetch", o.fetchTargets,
                 "Resolve the poses' transform targets from their paths first (expressions: "
                 "find the face's parts by their object names)")
        ->needs(edit)
        ->group(group);
    cli.add_option("--character", o.character,
                   "Object path of the character in the template, when it holds several")
        ->needs(reaction)
        ->group(group);
    auto expressionNames = CLI::IsMember({"Normal", "Shocked", "Sad", "Angry", "Smile", "Dameged"});
    auto* expression =
        cli.add_option("--edit-expression", o.expression,
                       "The face expression to record instead of a pose: Normal, Shocked, Sad, "
                       "Angry, Smile, Dameged; only the face's expressions are written back")
            ->check(expressionNames)
            ->needs(edit)
            ->excludes(reaction)
            ->group(group);
    cli.add_option("--from-expression", o.fromExpression,
                   "Start from this expression instead of the edited one's own")
        ->check(expressionNames)
        ->needs(expression)
        ->group(group);
    cli.add_option("--face", o.face,
                   "Object path of the face in the template, when it holds several")
        ->needs(expression)
        ->group(group);
    // Together with the exclusion between reaction and expression, these rules leave at most one
    // of the three modes.
    auto* dress = cli.add_option("--dress", o.dress,
                                 "Dress the big character's model in the template instead: "
                                 "BODY,SHIRT,SHORTS (body V1 or V2, shirt V1, V2 or No, shorts "
                                 "V1 or V2); writes back only what the dressing changed")
                      ->needs(edit)
                      ->excludes(reaction)
                      ->excludes(expression)
                      ->group(group);
    // The app sets no callback of its own; this one checks the editor's three modes.
    cli.parse_complete_callback([edit, reaction, expression, dress] {
        // At least one mode is needed too. --edit-pose alone passes the rules above, as needs
        // works only from a mode to the template, so it is refused here.
        if (edit->count() > 0 && reaction->count() == 0 && expression->count() == 0 &&
            dress->count() == 0)
            throw CLI::RequiresError("--edit-pose", "--reaction, --edit-expression or --dress");
    });
}

// Expression and dress are told by their non-empty text and go to their own runs; what remains is
// handled here as a reaction pose.
int RunPoseEditor(const Options& options) {
    const PoseEditorOptions& o = options.poseEditor;
    if (!o.expression.empty()) return RunExpressionEditor(options);
    if (!o.dress.empty()) return RunDressEditor(options);
    PoseEditRequest request;
    request.templatePath = o.templatePath;
    request.reaction = *engine::EnumNames<HumanReactionType>::FromName(o.reaction);
    if (!o.from.empty()) request.from = engine::EnumNames<HumanReactionType>::FromName(o.from);
    request.fetchTargets = o.fetchTargets;
    // With no path given the character stays unset, which suits a template that holds just one.
    if (!o.character.empty()) request.character = o.character;
    if (!ParseEdits(o.edits, request.edits)) return 2;
    engine::Engine engine(HeadlessEngine(options));
    PoseEditOutcome outcome = EditPose(request);
    if (!outcome.ok) {
        std::cerr << "pose not written: " << outcome.error << "\n";
        return 1;
    }
    std::cout << "wrote the " << o.reaction << " pose into " << o.templatePath << "\n";
    // Characters face the camera, which looks along +z.
    if (!options.screenshot.empty() &&
        !WritePicture(engine, *outcome.character, math::Vec3::Forward(), options.screenshot))
        return 3;
    return 0;
}

}  // namespace app
