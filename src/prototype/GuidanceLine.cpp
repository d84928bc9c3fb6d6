/*
 * Keeps a LineRenderer filled with a smooth curve from startPoint through the checkpoints that
 * still exist to endPoint. Update draws first and then tests the distance to the next target, so a
 * consumed checkpoint leaves the curve at the next drawing. Initialize settles the sample counts
 * used by later drawings. Reaching endPoint switches off the renderer and the component itself,
 * which GuideLineProgress reads as the end of the line.
 */
#include "prototype/GuidanceLine.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/runtime/MissingFields.h"
#include "platform/serialize/TypeRegistry.h"
#include "prototype/CheckPointMovement.h"

ENGINE_REGISTER_COMPONENT(GuidanceLine::GuidanceLine, engine::Component)

namespace GuidanceLine {

namespace {

// The first segment has its full count from this distance to the next target on.
constexpr float kFullCountDistance = 5;

// floor(v) as an int; what no int holds (infinite, not a number, too large) reads as the
// smallest int, so that the clamp that follows lands on the lower bound.
int FloorToInt(float v) {
    float f = std::floor(v);
    // Written as a negated range test because comparisons with NaN are false. The largest int
    // rounds up to 2147483648 as a float, hence the strict upper bound.
    if (!(f >= static_cast<float>(std::numeric_limits<int>::min()) &&
          f < static_cast<float>(std::numeric_limits<int>::max())))
        return std::numeric_limits<int>::min();
    return static_cast<int>(f);
}

// Null both for a checkpoint that is gone and for one without the component.
CheckPointMovement* MovementOf(const engine::Ref<engine::Transform>& checkPoint) {
    engine::Transform* t = checkPoint.get();
    return t ? t->gameObject()->GetComponent<CheckPointMovement>() : nullptr;
}

}  // namespace

void GuidanceLine::Reflect(engine::Reflector<GuidanceLine>& r) {
    r.Field("ToggleGizmos", &GuidanceLine::ToggleGizmos)
        .Field("gizmoSphereRadius", &GuidanceLine::gizmoSphereRadius)
        .Field("startPoint", &GuidanceLine::startPoint)
        .Field("endPoint", &GuidanceLine::endPoint)
        .Field("checkPoints", &GuidanceLine::checkPoints)
        .Field("lineWidth", &GuidanceLine::lineWidth)
        .Field("pointsPerSegment", &GuidanceLine::pointsPerSegment)
        .Field("checkpointDistanceThreshold", &GuidanceLine::checkpointDistanceThreshold)
        .Field("minPointsPerSegment", &GuidanceLine::minPointsPerSegment);
}

// The curve passes through p1 at t = 0 and p2 at t = 1; p0 and p3 only shape the tangents, which
// are (p2 - p0) / 2 at p1 and (p3 - p1) / 2 at p2.
math::Vec3 GuidanceLine::CatmullRom(math::Vec3 p0, math::Vec3 p1, math::Vec3 p2, math::Vec3 p3,
                                    float t) {
    float t2 = t * t, t3 = t2 * t;
    return 0.5f * (2.f * p1 + (p2 - p0) * t + (2.f * p0 - 5.f * p1 + 4.f * p2 - p3) * t2 +
                   (3.f * p1 - p0 - 3.f * p2 + p3) * t3);
}

void GuidanceLine::Start() {
    Initialize();
}

void GuidanceLine::Initialize() {
    lineRenderer = GetComponent<engine::LineRenderer>();
    if (engine::LineRenderer* line = lineRenderer.get()) line->startWidth = lineWidth;
    segments.clear();
    // Samples sit at t = j / (count - 1): fewer than two would divide by zero.
    if (minPointsPerSegment < 2) {
        engine::Log::Warning("GuidanceLine \"{}\": minPointsPerSegment {} is below 2; using 2",
                             gameObject()->name(), minPointsPerSegment);
        minPointsPerSegment = 2;
    }
    // Raises the full count to at least the minimum, then keeps it as the first segment's upper
    // bound: 6 points with a minimum of 10 become 10 for both.
    pointsPerSegment = std::max(pointsPerSegment, minPointsPerSegment);
    maxPointsPerSegment = pointsPerSegment;
    DrawLine();
}

void GuidanceLine::Update() {
    DrawLine();
    ConsumeReached();
}

engine::Transform* GuidanceLine::NextTarget() const {
    // A checkpoint destroyed under the line is passed over, not aimed at.
    for (const auto& c : checkPoints)
        if (engine::Transform* t = c.get()) return t;
    return endPoint.get();
}

void GuidanceLine::ConsumeReached() {
    // With both ends present NextTarget falls back to endPoint, so next is not null below.
    if (!HasEnds()) return;
    engine::Transform* next = NextTarget();
    // A distance exactly at the threshold counts as reached.
    if (math::Vec3::Distance(startPoint->position(), next->position()) >
        checkpointDistanceThreshold)
        return;
    if (next == endPoint.get()) {
        EndLine();
        return;
    }
    auto it = std::find_if(checkPoints.begin(), checkPoints.end(),
                           [next](const auto& c) { return c.get() == next; });
    // Also drops destroyed entries ahead of the reached one. The search cannot miss: a target
    // other than endPoint came from this list.
    checkPoints.erase(checkPoints.begin(), it + 1);
}

void GuidanceLine::EndLine() {
    ToggleGizmos = false;
    if (engine::LineRenderer* line = lineRenderer.get()) line->SetEnabled(false);
    engine::GameObject* self = gameObject();
    // Walking by index needs Destroy to leave the child list unchanged until the loop is done.
    for (size_t i = 0; i < self->childCount(); ++i) engine::Object::Destroy(self->child(i));
    SetEnabled(false);
}

int GuidanceLine::DynamicPointCount() const {
    float d = math::Vec3::Distance(startPoint->position(), NextTarget()->position());
    // With a maximum of 20 and a minimum of 10, a distance of 4 gives 4 / 5 * 20 = 16 points, a
    // distance of 1 gives 4 and is raised to 10, and 5 or more gives 20.
    int v = FloorToInt(d / kFullCountDistance * static_cast<float>(maxPointsPerSegment));
    // Before Initialize has run the maximum is still 0; the inner max keeps the bounds in order,
    // since std::clamp is undefined when the lower one is greater.
    return std::clamp(v, minPointsPerSegment, std::max(minPointsPerSegment, maxPointsPerSegment));
}

// The flag is not reset, so a part that goes missing after the first warning is not reported.
void GuidanceLine::WarnOnceAboutMissingParts() {
    if (warnedMissing_) return;
    warnedMissing_ = true;
    engine::MissingFields missing;
    missing.Note(static_cast<bool>(startPoint), "startPoint")
        .Note(static_cast<bool>(endPoint), "endPoint")
        .Note(static_cast<bool>(lineRenderer), "lineRenderer");
    engine::Log::Warning("GuidanceLine \"{}\": no {}; the line is not drawn", gameObject()->name(),
                         missing.names());
}

void GuidanceLine::DrawLine() {
    // Drawn before its start (a caller's first frame), the line finds its renderer itself.
    if (!lineRenderer) lineRenderer = GetComponent<engine::LineRenderer>();
    engine::LineRenderer* line = lineRenderer.get();
    // Returning here leaves the samples and the renderer's positions as the last drawing left
    // them.
    if (!HasEnds() || !line) {
        WarnOnceAboutMissingParts();
        return;
    }
    controlPoints_.clear();
    controlPoints_.push_back(startPoint->position());
    for (const auto& c : checkPoints)
        if (engine::Transform* t = c.get()) controlPoints_.push_back(t->position());
    controlPoints_.push_back(endPoint->position());
    const auto& C = controlPoints_;
    // Both ends were pushed, so there are at least two control points and the subtraction cannot
    // wrap.
    size_t segmentCount = C.size() - 1;

    // Buffers keep their room from frame to frame; only their contents are rebuilt.
    segments.resize(segmentCount);
    allPoints.clear();
    for (size_t s = 0; s < segmentCount; ++s) {
        // The curve's ends have no outer neighbour, so the end point is used twice. Three control
        // points give the segments (0, 0, 1, 2) and (0, 1, 2, 2).
        math::Vec3 p0 = s == 0 ? C[0] : C[s - 1];
        math::Vec3 p3 = s + 2 < C.size() ? C[s + 2] : C[s + 1];
        int count = s == 0 ? DynamicPointCount() : pointsPerSegment;
        std::vector<math::Vec3>& samples = segments[s];
        samples.resize(static_cast<size_t>(count));
        for (int j = 0; j < count; ++j) {
            float t = static_cast<float>(j) / static_cast<float>(count - 1);
            samples[static_cast<size_t>(j)] = CatmullRom(p0, C[s], C[s + 1], p3, t);
        }
        // A segment starts on the sample the one before ended on: that joint is stored once.
        allPoints.insert(allPoints.end(), samples.begin() + (s == 0 ? 0 : 1), samples.end());
    }
    line->positions.assign(allPoints.begin(), allPoints.end());
}

void GuidanceLine::EnableVisualization() {
    if (ToggleGizmos)
        for (const auto& c : checkPoints)
            if (CheckPointMovement* m = MovementOf(c)) m->SetGizmos(true);
    Initialize();
}

void GuidanceLine::ResetVisualizationState() {
    // The stored samples are kept, and a later DrawLine fills the renderer again.
    if (engine::LineRenderer* line = lineRenderer.get()) line->SetPositionCount(0);
    for (const auto& c : checkPoints)
        if (CheckPointMovement* m = MovementOf(c)) m->SetGizmos(false);
}

}  // namespace GuidanceLine
