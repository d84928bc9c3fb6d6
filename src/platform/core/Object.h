#pragma once

#include <cstdint>
#include <string>

namespace engine {

/// A stable name for a live object: a slot index plus the generation that slot had when the
/// object took it. A handle whose object is gone never resolves again, even once the slot is
/// reused.
struct ObjectHandle {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 means no object
    bool operator==(const ObjectHandle&) const = default;
};

/// Base of everything that lives in a scene: game objects and components.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectHandle Handle() const { return handle_; }
    /// Unique per object for the whole run; never reused.
    uint64_t InstanceId() const { return instanceId_; }

    /// Queues `object` for destruction at the end of the frame; a second call does nothing.
    static void Destroy(Object* object);
    /// Destroys at once. For tests and tools; game code uses Destroy.
    static void DestroyImmediate(Object* object);

    /// True between Destroy() and the end of the frame.
    bool IsDestroying() const { return destroying_; }

    /// Whether the object behind `handle` still exists.
    static bool IsAlive(ObjectHandle handle);
    static Object* Resolve(ObjectHandle handle);

protected:
    virtual void DestroyNow() = 0;
    void MarkDestroying() { destroying_ = true; }

private:
    friend class EngineCore;
    ObjectHandle handle_;
    uint64_t instanceId_;
    bool destroying_ = false;
};

}  // namespace engine
