#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/core/Component.h"
#include "platform/render/Mesh.h"
#include "platform/serialize/ReflectFwd.h"

namespace engine {

/// Holds the mesh that the MeshRenderer on the same object draws.
class MeshFilter : public Component {
public:
    ~MeshFilter() override;
    const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_.mesh(); }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }

    /// Moves on whenever any filter's mesh is set (in code, or read or copied as a field) or a
    /// filter goes: a mesh found through a filter is still its mesh while this stands, so the
    /// render system need not look at the filter again.
    static uint64_t changes() { return changes_.load(std::memory_order_relaxed); }

    static void Reflect(Reflector<MeshFilter>& r);

    /// The held mesh; every way of setting it counts the change.
    class Slot {
    public:
        const std::shared_ptr<Mesh>& mesh() const { return mesh_; }
        Slot& operator=(std::shared_ptr<Mesh> mesh) {
            mesh_ = std::move(mesh);
            Changed();
            return *this;
        }

    private:
        std::shared_ptr<Mesh> mesh_;
    };

private:
    static void Changed() { changes_.fetch_add(1, std::memory_order_relaxed); }

    Slot mesh_;
    static inline std::atomic<uint64_t> changes_{1};  // from 1: a record not yet filled has 0
};

}  // namespace engine
