#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "math/Mat4.h"
#include "platform/render/Bounds.h"
#include "platform/render/Frustum.h"

namespace engine {

/// A renderer's world box and what its visibility was last worked out from. A box that only
/// moved (turn and scale unchanged) is placed with three sums, and keeps its visibility while
/// its centre stays closer to where it was last tested than the view's planes allow: the
/// answers are always those the full sums give.
struct CachedBox {
    using Lanes = FrustumPlanes::Lanes;

    Lanes center{}, extents{};  // lane 3 unused

    /// The box of `local` (the mesh's) carried by `m`, the same sums in the same order as
    /// Bounds::Transformed. With `sameLocal` and the matrix's turn and scale as last time, only
    /// the translation is added again.
    void Refit(const Bounds& local, const math::Mat4& m, bool sameLocal) {
        Lanes c0, c1, c2, c3;
        std::memcpy(&c0, m.m, sizeof c0);
        std::memcpy(&c1, m.m + 4, sizeof c1);
        std::memcpy(&c2, m.m + 8, sizeof c2);
        std::memcpy(&c3, m.m + 12, sizeof c3);
        if (fitted_ && sameLocal && std::memcmp(linear_, m.m, sizeof linear_) == 0) {
            center = turned_ + c3;
            return;
        }
        std::memcpy(linear_, m.m, sizeof linear_);
        turned_ =
            c0 * Splat(local.center.x) + c1 * Splat(local.center.y) + c2 * Splat(local.center.z);
        center = turned_ + c3;
        extents = Abs(c0) * Splat(local.extents.x) + Abs(c1) * Splat(local.extents.y) +
                  Abs(c2) * Splat(local.extents.z);
        fitted_ = true;
        keepRadius_ = 0;  // the extents may differ: test again in full
    }

    /// A box worked out elsewhere (renderers that build their own geometry).
    void Set(const Bounds& b) {
        center = Lanes{b.center.x, b.center.y, b.center.z, 0};
        extents = Lanes{b.extents.x, b.extents.y, b.extents.z, 0};
        fitted_ = false;
        keepRadius_ = 0;
    }

    /// Forgets the last test (another view, say).
    void Untest() { keepRadius_ = 0; }

    /// Works `visible` out against `planes`, or keeps it when the centre has stayed within the
    /// distance the last full test allowed.
    void Cull(const FrustumPlanes& planes) {
        // All in vector lanes, one read at the end: x, y and z each moved less than allowed
        // (a radius of 0 keeps nothing; a lane that is not a number fails).
        const Mask near = Abs(center - testedCenter_) < Splat(keepRadius_);
        const Mask all = near & __builtin_shuffle(near, Mask{1, 2, 0, 3}) &
                         __builtin_shuffle(near, Mask{2, 0, 1, 3});
        if (all[0] != 0) [[likely]]
            return;
        CullAgain(planes);
    }

    /// The full test, noting where it was made and how far the answer holds.
    [[gnu::noinline]] void CullAgain(const FrustumPlanes& planes) {
        visible = planes.Overlaps(bounds(), keepRadius_);
        testedCenter_ = center;
    }

    Bounds bounds() const {
        return {{center[0], center[1], center[2]}, {extents[0], extents[1], extents[2]}};
    }

private:
    using Mask = int32_t __attribute__((vector_size(16)));

    static Lanes Splat(float v) { return Lanes{v, v, v, v}; }
    static Lanes Abs(Lanes v) {
        using Bits = uint32_t __attribute__((vector_size(16)));
        Bits bits;
        std::memcpy(&bits, &v, sizeof bits);
        bits &= 0x7FFFFFFFu;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }

    Lanes turned_{};         // the local centre through the first three columns
    Lanes testedCenter_{};   // where the last full test saw the centre
    uint32_t linear_[12]{};  // the bits of the first three columns the box was fitted with
    float keepRadius_ = 0;
    bool fitted_ = false;

public:
    bool visible = false;  // beside the other small fields: the box fills two cache lines
};

}  // namespace engine
