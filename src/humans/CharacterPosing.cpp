/*
 * Records an edited pose into a character's reaction list. Pose makes sure the reaction exists,
 * applies the starting pose, performs the edits on the live objects and finally saves what those
 * objects show. An object must be tracked in the pose before the save, which is why edits and
 * borrowed poses add records as they go. Failures are thrown as PosingError and turned into a
 * false result at PoseAndRecord.
 */
#include "humans/CharacterPosing.h"

#include <fmt/format.h>

#include <string>
#include <vector>

#include "humans/HumanBase.h"
#include "humans/PosingError.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/Mesh.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace {

using Kind = PoseEdit::Kind;

// When several poses share a type, the first one counts. Null when there is none.
HumanReaction* FirstPose(HumanBase& human, HumanReactionType type) {
    for (HumanReaction& r : human.HumanReactions)
        if (r.Type == type) return &r;
    return nullptr;
}

// A character without the pose gets it, with any poses before it, at the index that shows it.
HumanReaction& PoseFor(HumanBase& human, HumanReactionType type) {
    // If the list already reaches past the type's index, the new pose goes at the end. Otherwise
    // the gap is filled: for type 3 in a list of one, poses of types 1, 2 and 3 are appended, so
    // the last lands at index 3.
    if (!FirstPose(human, type)) {
        auto index = static_cast<size_t>(type);
        if (human.HumanReactions.size() > index) {
            human.HumanReactions.push_back({});
            human.HumanReactions.back().Type = type;
        }
        while (human.HumanReactions.size() <= index) {
            human.HumanReactions.push_back({});
            human.HumanReactions.back().Type =
                static_cast<HumanReactionType>(human.HumanReactions.size() - 1);
        }
    }
    return *FirstPose(human, type);
}

// A value without a name is shown as its number.
std::string TypeName(HumanReactionType type) {
    auto name = engine::EnumNames<HumanReactionType>::ToName(type);
    return name ? std::string(*name) : std::to_string(static_cast<int>(type));
}

// Checks every pose of the type, and throws at the first transform whose path still has no target.
// Blend shape records are not checked here.
void FetchTargets(HumanBase& human, HumanReactionType type, const std::string& where) {
    human.Dev_FetchTargetFromPath(type);
    for (const HumanReaction& r : human.HumanReactions) {
        if (r.Type != type) continue;
        for (const HumanReaction::TransformInfo& info : r.TransformInfos)
            if (!info.Target)
                throw PosingError{
                    fmt::format("{}: pose {}: path \"{}\" names no object below the character",
                                where, TypeName(type), info.Path)};
    }
}

// An unresolved transform is only a warning, because the rest of the pose can still be recorded.
void WarnUntargeted(const HumanReaction& pose, const std::string& where) {
    for (const HumanReaction::TransformInfo& info : pose.TransformInfos)
        if (!info.Target)
            engine::Log::Warning(
                "{}: pose {}: transform \"{}\" has no target and keeps its values (resolve "
                "targets from paths to record it)",
                where, TypeName(pose.Type), info.Path);
}

// The record of `target` in `infos`, added when the pose does not record it yet.
template <class Info, class Target>
Info& Track(std::vector<Info>& infos, Target* target, const std::string& path) {
    for (Info& info : infos) {
        // A record whose target was never resolved is taken up by its path.
        if (!info.Target && info.Path == path) info.Target = target;
        // Compares objects, not paths, so an object already recorded under another path does not
        // get a second record.
        if (info.Target.get() == target) return info;
    }
    Info info;
    info.Path = path;
    info.Target = target;
    infos.push_back(info);
    return infos.back();
}

// The reaction records what the pose it starts from records.
void TrackLike(HumanReaction& pose, const HumanReaction& from) {
    // Records without a target are skipped, as there is no object to track. If both poses are the
    // same one, each target is found already, so the list being walked does not grow.
    for (const HumanReaction::TransformInfo& info : from.TransformInfos)
        if (info.Target) Track(pose.TransformInfos, info.Target.get(), info.Path);
    for (const HumanReaction::BlendShapeInfo& info : from.BlendShapeInfos)
        if (info.Target) Track(pose.BlendShapeInfos, info.Target.get(), info.Path);
}

int ShapeIndex(const engine::SkinnedMeshRenderer& mesh, const PoseEdit& edit,
               const std::string& where) {
    int index = FindBlendShape(mesh, edit.shape);
    if (index < 0)
        throw PosingError{fmt::format("{}: object \"{}\" has no blend shape \"{}\" ({} shapes)",
                                      where, edit.path, edit.shape, mesh.blendShapeCount())};
    return index;
}

void ApplyEdit(HumanBase& human, HumanReaction& pose, const PoseEdit& edit,
               const std::string& where) {
    // Both spellings of the root are stored as an empty path below, so they lead to the same
    // record.
    bool root = edit.path.empty() || edit.path == ".";
    engine::Transform* target = root ? human.transform() : human.transform()->Find(edit.path);
    if (!target)
        throw PosingError{
            fmt::format("{}: path \"{}\" names no object below the character", where, edit.path)};
    std::string path = root ? std::string() : edit.path;
    if (edit.kind == Kind::BlendShape) {
        auto* mesh = target->gameObject()->GetComponent<engine::SkinnedMeshRenderer>();
        if (!mesh)
            throw PosingError{
                fmt::format("{}: object \"{}\" has no skinned mesh for blend shapes", where, path)};
        // Looked up before tracking, so an unknown shape adds no record.
        int index = ShapeIndex(*mesh, edit, where);
        // The record belongs to the mesh, so edits to several of its shapes share it.
        Track(pose.BlendShapeInfos, mesh, path);
        mesh->SetBlendShapeWeight(index, edit.weight);
        return;
    }
    Track(pose.TransformInfos, target, path);
    if (edit.kind == Kind::Position) target->SetLocalPosition(edit.vector);
    if (edit.kind == Kind::Rotation) target->SetLocalEulerAngles(edit.vector);
    if (edit.kind == Kind::Scale) target->SetLocalScale(edit.vector);
}

// Example: recording a reaction from Idle with one edit loads Idle, adds Idle's resolved objects
// and the edited one to the reaction, then saves into the reaction. Idle itself is not saved.
void Pose(HumanBase& human, const PoseChange& change, const std::string& where) {
    // This reference points into human.HumanReactions, so nothing below may add to that list while
    // it is in use.
    HumanReaction& pose = PoseFor(human, change.reaction);
    HumanReactionType start = change.from.value_or(change.reaction);
    if (change.from && !FirstPose(human, start))
        throw PosingError{
            fmt::format("{}: the character has no {} pose to start from", where, TypeName(start))};
    // Targets must be resolved before the load and TrackLike, which depend on them.
    if (change.fetchTargets) {
        FetchTargets(human, change.reaction, where);
        FetchTargets(human, start, where);
    }
    // Must come before the edits, or the starting pose would overwrite them.
    human.Dev_LoadReaction(start);
    if (change.from) TrackLike(pose, *FirstPose(human, start));
    for (const PoseEdit& edit : change.edits) ApplyEdit(human, pose, edit, where);
    WarnUntargeted(pose, where);
    // Last on purpose: an error in any edit leaves by exception and skips the recording.
    human.Dev_SaveReaction(change.reaction);
}

}  // namespace

bool PoseAndRecord(HumanBase& human, const PoseChange& change, const std::string& where,
                   std::string& error) {
    return CatchPosingError([&] { Pose(human, change, where); }, error);
}
