/*
 * Keeps the table that turns object handles into pointers, and starts the destruction of objects.
 * The constructor takes a slot and the base destructor gives it back, so a handle still resolves
 * while derived destructors run. Destroy marks the object and leaves the rest to the engine's
 * queue, or to DestroyNow if there is no current engine.
 */
#include "platform/core/Object.h"

#include <vector>

#include "platform/core/EngineCore.h"

namespace engine {

namespace {

// Slot table behind ObjectHandle: a slot's generation moves on every time it is freed.
struct Registry {
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    std::vector<Slot> slots{Slot{}};  // slot 0 is never handed out
    std::vector<uint32_t> freeSlots;
    uint64_t nextInstanceId = 1;

    ObjectHandle Add(Object* object) {
        uint32_t index;
        if (!freeSlots.empty()) {
            index = freeSlots.back();
            freeSlots.pop_back();
        } else {
            index = static_cast<uint32_t>(slots.size());
            slots.push_back(Slot{});
        }
        slots[index].object = object;
        return {index, slots[index].generation};
    }

    // An object in slot 5 at generation 1 has the handle {5, 1}. Freeing it moves the slot to
    // generation 2, so the next object there gets {5, 2} and the old handle no longer matches.
    void Remove(ObjectHandle h) {
        Slot& slot = slots[h.index];
        slot.object = nullptr;
        // Generation 0 means no object, so a counter that wraps around skips it.
        if (++slot.generation == 0) slot.generation = 1;
        freeSlots.push_back(h.index);
    }
};

// Never destroyed: objects held by static caches may go after every other static.
Registry& Objects() {
    static Registry* registry = new Registry();
    return *registry;
}

}  // namespace

Object::Object() : handle_(Objects().Add(this)), instanceId_(Objects().nextInstanceId++) {}

Object::~Object() {
    Objects().Remove(handle_);
}

bool Object::IsAlive(ObjectHandle h) {
    const auto& slots = Objects().slots;
    return h.generation != 0 && h.index < slots.size() &&
           slots[h.index].generation == h.generation && slots[h.index].object != nullptr;
}

Object* Object::Resolve(ObjectHandle h) {
    return IsAlive(h) ? Objects().slots[h.index].object : nullptr;
}

void Object::Destroy(Object* object) {
    if (!object || object->destroying_) return;
    // Set before queueing, so a repeated Destroy returns early and the object is queued once.
    object->destroying_ = true;
    if (EngineCore* engine = EngineCore::Current()) {
        engine->QueueDestroy(object);
    } else {
        object->DestroyNow();
    }
}

void Object::DestroyImmediate(Object* object) {
    if (!object) return;
    object->destroying_ = true;
    object->DestroyNow();
}

}  // namespace engine
