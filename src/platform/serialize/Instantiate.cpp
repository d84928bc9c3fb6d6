/*
 * Copies a tree of game objects in two passes and puts the copy in place. CopyStructure builds the
 * new objects and components and enters each original with its copy in a CopyContext; CopyFields
 * then copies the component fields through that finished map. The copy stays detached and owned by
 * a unique_ptr until Place hands it to a parent or to the active scene. A world placement is set
 * between those two steps.
 */
#include "platform/serialize/Instantiate.h"

#include <vector>

#include "platform/core/EngineCore.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/serialize/ObjectTemplate.h"
#include "platform/serialize/TypeRegistry.h"

namespace engine {

namespace {

// One copied component, noted by the first pass for the second. The pointers do not own; type is
// not null, since a pair is stored just for components that their type could create.
struct ComponentPair {
    const Component* from;
    Component* to;
    const TypeInfo* type;
};

// The first pass: objects, placement and components, depth first. When it returns, the fields of
// the new components are still as Create left them.
std::unique_ptr<GameObject> CopyStructure(const GameObject& src, CopyContext& ctx,
                                          std::vector<ComponentPair>& pairs) {
    auto copy = std::make_unique<GameObject>(src.name());
    copy->SetActive(src.activeSelf());
    Transform* t = copy->transform();
    const Transform* st = src.transform();
    t->SetLocalPosition(st->localPosition());
    t->SetLocalRotation(st->localRotation());
    t->SetLocalScale(st->localScale());
    ctx.Map(&src, copy.get());
    ctx.Map(st, t);
    const auto& components = src.components();
    // Starts at 1 because slot 0 is the transform, which the new object already has and which was
    // copied and mapped above.
    for (size_t i = 1; i < components.size(); ++i) {
        const Component* c = components[i].get();
        const TypeInfo* type = TypeOf(*c);
        std::unique_ptr<Component> made = type ? type->Create() : nullptr;
        if (!made) {
            Log::Error("cannot copy a component of an unregistered type on \"{}\"", src.name());
            // The component is left out of the copy, the map and the pairs; the rest of the tree
            // is still copied.
            continue;
        }
        made->SetEnabled(c->enabled());
        Component* raw = copy->AddComponent(std::move(made));
        ctx.Map(c, raw);
        pairs.push_back({c, raw, type});
    }
    for (size_t i = 0; i < src.childCount(); ++i)
        copy->AttachChildOutsideScenes(CopyStructure(*src.child(i), ctx, pairs));
    return copy;
}

// A base type's fields before the type's own, as AllFields lists them, without building the list.
void CopyFields(const TypeInfo& type, const void* from, void* to, const CopyContext& ctx) {
    if (const TypeInfo* base = type.base()) CopyFields(*base, from, to, ctx);
    for (const FieldInfo& f : type.ownFields()) f.copy(from, to, ctx);
}

// Objects and components in the tree (transforms included): what the copy maps.
size_t CountObjects(const GameObject& o) {
    // An object with a transform and two more components counts 1 + 3 = 4, plus its children.
    size_t n = 1 + o.components().size();
    for (size_t i = 0; i < o.childCount(); ++i) n += CountObjects(*o.child(i));
    return n;
}

// Takes ownership of the copy. With neither a parent nor an engine, the copy is destroyed on
// return and the caller gets null.
GameObject* Place(std::unique_ptr<GameObject> copy, Transform* parent) {
    GameObject* raw = copy.get();
    if (parent) {
        parent->gameObject()->AttachChild(std::move(copy));
    } else if (EngineCore* engine = EngineCore::Current()) {
        engine->Scenes().Active().AddRoot(std::move(copy));
    } else {
        Log::Error("Instantiate of \"{}\" without an engine or a parent", raw->name());
        return nullptr;
    }
    return raw;
}

// Detached copies: set the world placement before attaching, so hooks see it in place.
void SetWorldPlacementUnder(GameObject& copy, Transform* parent, Vec3 position, Quat rotation) {
    Transform* t = copy.transform();
    if (parent) {
        t->SetLocalPosition(parent->InverseTransformPoint(position));
        // World rotation is parent * local, so local is the parent's inverse * world.
        t->SetLocalRotation(Quat::Inverse(parent->rotation()) * rotation);
    } else {
        t->SetLocalPosition(position);
        t->SetLocalRotation(rotation);
    }
}

}  // namespace

std::unique_ptr<GameObject> CloneTree(const GameObject& original) {
    CopyContext ctx;
    size_t objects = CountObjects(original);
    ctx.Reserve(objects);
    std::vector<ComponentPair> pairs;
    // More than enough, as objects and transforms are counted but make no pair.
    pairs.reserve(objects);
    std::unique_ptr<GameObject> copy = CopyStructure(original, ctx, pairs);
    // Runs after the whole tree is mapped, because a field may refer to an object or component
    // that was copied later than its owner.
    for (const ComponentPair& p : pairs) CopyFields(*p.type, p.from, p.to, ctx);
    return copy;
}

GameObject* Instantiate(const GameObject& original, Transform* parent) {
    return Place(CloneTree(original), parent);
}

GameObject* Instantiate(const GameObject& original, Vec3 position, Quat rotation,
                        Transform* parent) {
    std::unique_ptr<GameObject> copy = CloneTree(original);
    SetWorldPlacementUnder(*copy, parent, position, rotation);
    return Place(std::move(copy), parent);
}

GameObject* Instantiate(const ObjectTemplate& original, Transform* parent) {
    return Instantiate(original.root(), parent);
}

GameObject* Instantiate(const ObjectTemplate& original, Vec3 position, Quat rotation,
                        Transform* parent) {
    return Instantiate(original.root(), position, rotation, parent);
}

}  // namespace engine
