#pragma once

#include <vector>

#include "math/Vec3.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/render/LineRenderer.h"
#include "platform/serialize/ReflectFwd.h"

namespace GuidanceLine {

/// A curved guide line from a moving start point through the remaining checkpoints to an end
/// point: a chain of Catmull-Rom segments resampled every frame, the first one with fewer points
/// the nearer the next checkpoint is. A checkpoint within reach of the start is consumed, one a
/// frame; reaching the end point ends the line.
class GuidanceLine : public engine::Component {
public:
    bool ToggleGizmos = true;
    float gizmoSphereRadius = 0.1f;
    engine::Ref<engine::Transform> startPoint;
    engine::Ref<engine::Transform> endPoint;
    std::vector<engine::Ref<engine::Transform>> checkPoints;
    /// The samples of each segment of the latest drawing.
    std::vector<std::vector<math::Vec3>> segments;

    /// Sets the checkpoints' debug circles on (while debug drawing is) and starts the line again.
    void EnableVisualization();
    /// Empties the drawn line and switches the checkpoints' debug circles off.
    void ResetVisualizationState();
    /// Rebuilds the line from the current positions now (the per-frame step does this first).
    void DrawLine();

    /// The line's points of the latest drawing: every segment's samples, joints stored once.
    const std::vector<math::Vec3>& AllPoints() const { return allPoints; }
    int PointsPerSegment() const { return pointsPerSegment; }
    int MinPointsPerSegment() const { return minPointsPerSegment; }
    int MaxPointsPerSegment() const { return maxPointsPerSegment; }

    static math::Vec3 CatmullRom(math::Vec3 p0, math::Vec3 p1, math::Vec3 p2, math::Vec3 p3,
                                 float t);

    static void Reflect(engine::Reflector<GuidanceLine>& r);

protected:
    void Start() override;
    void Update() override;

    engine::Ref<engine::LineRenderer> lineRenderer;
    float lineWidth = 0.05f;
    int pointsPerSegment = 20;
    float checkpointDistanceThreshold = 1;
    int minPointsPerSegment = 10;
    int maxPointsPerSegment = 0;
    std::vector<math::Vec3> allPoints;

private:
    void Initialize();
    bool HasEnds() const { return startPoint && endPoint; }
    engine::Transform* NextTarget() const;
    int DynamicPointCount() const;
    void ConsumeReached();
    void EndLine();
    void WarnOnceAboutMissingParts();

    std::vector<math::Vec3> controlPoints_;  // reused between frames
    bool warnedMissing_ = false;
};

}  // namespace GuidanceLine
