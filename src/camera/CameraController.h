#pragma once

#include <cstddef>
#include <limits>

#include "math/Quat.h"
#include "math/Vec3.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace engine {
class Camera;
}

namespace Brisquel {

/// Eases one perspective camera towards goal poses, and fits a sphere or a set of points into
/// the screen within margins. A plain object: its owner sets goals and steps it every frame.
class CameraController {
public:
    CameraController(engine::Camera* camera, engine::Transform* controlTransform, bool processFov);

    math::Vec3 PositionGoal;
    math::Vec3 TargetGoal;
    float FieldOfViewGoal = 60;
    float Stiffness = 1;
    math::Vec3 UpVectorGoal;

    /// Goals from which a sphere about `center`, seen along `forward`, fills the screen.
    void FitByMoveSphere(math::Vec3 forward, math::Vec3 center, float radius, float topMargin,
                         float bottomMargin);
    /// Goals from which every point of `points` (indexed, read in place), seen along `forward`,
    /// fits.
    template <class Points>
    void FitByMove(math::Vec3 forward, float topMargin, float bottomMargin, float leftMargin,
                   float rightMargin, const Points& points) {
        Extremes e = BeginFit(forward);
        for (size_t i = 0; i < points.size(); ++i) Consider(e, points[i]);
        EndFit(e, forward, topMargin, bottomMargin, leftMargin, rightMargin);
    }
    /// Jumps to the goals at once.
    void Converge();
    void ManualUpdate(float deltaTime) { UpdateInterpolation(deltaTime); }

    math::Vec3 position() const { return position_; }
    math::Vec3 target() const { return target_; }
    math::Vec3 upVector() const { return upVector_; }

private:
    // An orthonormal look frame: origin and right/up/forward axes.
    struct Frame {
        math::Vec3 origin, r, u, f;
        math::Vec3 ToWorld(math::Vec3 local) const {
            return origin + r * local.x + u * local.y + f * local.z;
        }
        math::Vec3 ToLocal(math::Vec3 world) const;
    };
    /// The point that stands out furthest on one side of the view: its coordinates across and
    /// along the look, and how far it stands out.
    struct Extreme {
        float score = -std::numeric_limits<float>::max();
        float across = 0, z = 0;
        void Offer(float s, float pointAcross, float pointZ) {
            if (s <= score) return;
            score = s;
            across = pointAcross;
            z = pointZ;
        }
    };
    struct Extremes {
        Frame frame;
        float tanX = 0, tanY = 0;
        Extreme right, left, top, bottom;
    };

    static Frame LookFrame(math::Vec3 origin, math::Vec3 forward);
    void Tangents(float& tanX, float& tanY) const;
    Extremes BeginFit(math::Vec3 forward) const;
    static void Consider(Extremes& e, math::Vec3 point);
    void EndFit(const Extremes& e, math::Vec3 forward, float topMargin, float bottomMargin,
                float leftMargin, float rightMargin);
    void UpdateInterpolation(float dt);

    engine::Ref<engine::Transform> controlTransform_;
    engine::Ref<engine::Camera> camera_;
    math::Vec3 position_;
    math::Vec3 target_;
    math::Vec3 upVector_;
    bool processFov_;
};

}  // namespace Brisquel
