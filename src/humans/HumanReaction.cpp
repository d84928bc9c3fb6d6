/*
 * Copies a pose between its record and the scene. Fetch reads the live state into the record and
 * Apply writes it back, each walking the transforms first and the blend shapes second. Both work
 * through the Target references alone; Path is stored but not looked up here.
 */
#include "humans/HumanReaction.h"

#include "platform/render/Mesh.h"
#include "platform/serialize/Reflector.h"

void HumanReaction::TransformInfo::Reflect(engine::Reflector<TransformInfo>& r) {
    r.Field("Path", &TransformInfo::Path)
        .Field("Target", &TransformInfo::Target)
        .Field("Position", &TransformInfo::Position)
        .Field("Rotation", &TransformInfo::Rotation)
        .Field("Scale", &TransformInfo::Scale);
}

void HumanReaction::BlendShapeValue::Reflect(engine::Reflector<BlendShapeValue>& r) {
    r.Field("Name", &BlendShapeValue::Name)
        .Field("Index", &BlendShapeValue::Index)
        .Field("Value", &BlendShapeValue::Value);
}

void HumanReaction::BlendShapeInfo::Reflect(engine::Reflector<BlendShapeInfo>& r) {
    r.Field("Path", &BlendShapeInfo::Path)
        .Field("Target", &BlendShapeInfo::Target)
        .Field("BlendShapeValues", &BlendShapeInfo::BlendShapeValues);
}

void HumanReaction::Reflect(engine::Reflector<HumanReaction>& r) {
    r.Field("IsLocked", &HumanReaction::IsLocked)
        .Field("Type", &HumanReaction::Type)
        .Field("TransformInfos", &HumanReaction::TransformInfos)
        .Field("BlendShapeInfos", &HumanReaction::BlendShapeInfos);
}

// An unset target leaves the recorded values as they were, so fetching never blanks an entry.
void HumanReaction::TransformInfo::FetchValue() {
    engine::Transform* t = Target.get();
    if (!t) return;
    Position = t->localPosition();
    Rotation = t->localEulerAngles();
    Scale = t->localScale();
}

// Writes local values, so the result follows the parent's placement.
void HumanReaction::TransformInfo::ApplyValue() const {
    engine::Transform* t = Target.get();
    if (!t) return;
    t->SetLocalPosition(Position);
    t->SetLocalEulerAngles(Rotation);
    t->SetLocalScale(Scale);
}

void HumanReaction::BlendShapeInfo::FetchValue() {
    engine::SkinnedMeshRenderer* mesh = Target.get();
    if (!mesh) return;
    // The list is rebuilt with every shape of the mesh, not just those it held. A record of shape
    // 4 alone, fetched from a mesh with 6 shapes, comes back with 6 values, and applying it then
    // sets all of them.
    BlendShapeValues.clear();
    const auto& shared = mesh->sharedMesh();
    for (int i = 0; i < mesh->blendShapeCount(); ++i)
        BlendShapeValues.push_back({shared->GetBlendShapeName(i), i, mesh->GetBlendShapeWeight(i)});
}

void HumanReaction::BlendShapeInfo::ApplyValue() const {
    engine::SkinnedMeshRenderer* mesh = Target.get();
    if (!mesh) return;
    // Shapes not in the list keep their present weight. Name plays no part, so reordering the
    // mesh's shapes makes old records drive different ones.
    for (const BlendShapeValue& v : BlendShapeValues) mesh->SetBlendShapeWeight(v.Index, v.Value);
}

void HumanReaction::Fetch() {
    for (TransformInfo& t : TransformInfos) t.FetchValue();
    for (BlendShapeInfo& b : BlendShapeInfos) b.FetchValue();
}

void HumanReaction::Apply() const {
    for (const TransformInfo& t : TransformInfos) t.ApplyValue();
    for (const BlendShapeInfo& b : BlendShapeInfos) b.ApplyValue();
}
