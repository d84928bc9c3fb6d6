/*
 * Checks the line drawn from a start through the checkpoints to an end: how many samples each
 * segment gets, which points it passes through, and when checkpoints are consumed. Tests build a
 * course from JSON, move its objects with Place, then either run a frame, which can also consume a
 * checkpoint, or call DrawLine to redraw alone. The remaining tests cover reaching the end,
 * switching the visualisation, and missing or too small settings.
 */
#include "prototype/GuidanceLine.h"

#include <string>

#include <nlohmann/json.hpp>

#include "platform/render/LineRenderer.h"
#include "platform/serialize/Instantiate.h"
#include "platform/serialize/ObjectTemplate.h"
#include "prototype/CheckPointMovement.h"
#include "support/EngineFixture.h"

using namespace engine;
using Guide = GuidanceLine::GuidanceLine;

namespace {

/// A start, three checkpoints along z and an end; the line between them, with a child marker.
/// The checkpoints hold still (no movement components) unless a test adds them.
class Line : public testing_support::EngineTest {
protected:
    // lineFields goes in after checkPoints inside the same JSON object, so it must begin with a
    // comma. A key given twice keeps its last value, which is how tests replace checkPoints with
    // an empty list or endPoint with null.
    void Build(const std::string& lineFields = "", bool withRenderer = true) {
        std::string renderer = withRenderer ? R"({"type": "LineRenderer"},)" : "";
        std::string json = R"({"name": "Course", "children": [
            {"name": "Start", "position": [0, 1, -20]},
            {"name": "C1", "position": [1, 1, -10]},
            {"name": "C2", "position": [-1, 1, 0]},
            {"name": "C3", "position": [1, 1, 10]},
            {"name": "End", "position": [0, 1, 20]},
            {"name": "Line", "components": [)" +
                           renderer + R"(
              {"type": "GuidanceLine::GuidanceLine", "startPoint": "Start", "endPoint": "End",
               "checkPoints": ["C1", "C2", "C3"])" +
                           lineFields + R"(}],
             "children": [{"name": "Marker"}]}]})";
        auto tpl = ObjectTemplate::FromJson(Json::parse(json), "test/course.json");
        course_ = Instantiate(*tpl);
        line_ = course_->GetComponentInChildren<Guide>();
        // Of use only when the course was built with a renderer.
        renderer_ = line_->GetComponent<LineRenderer>();
    }
    Transform* At(const char* name) const { return course_->transform()->Find(name); }
    void Place(const char* name, Vec3 p) const { At(name)->SetPosition(p); }
    static void ExpectNear(Vec3 a, Vec3 b, float within = 1e-4f) {
        EXPECT_LT(Vec3::Distance(a, b), within)
            << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y << ", "
            << b.z << ")";
    }

    GameObject* course_ = nullptr;
    Guide* line_ = nullptr;
    LineRenderer* renderer_ = nullptr;
};

}  // namespace

TEST_F(Line, WithoutCheckpointsItIsOneSegmentFromStartToEnd) {
    Build(R"(, "checkPoints": [])");
    Frames(1);
    ASSERT_EQ(line_->segments.size(), 1u);
    const auto& samples = line_->segments[0];
    Vec3 start = At("Start")->position(), end = At("End")->position();
    for (size_t j = 0; j < samples.size(); ++j) {
        // Dividing by one less than the count makes t run from 0 to 1 with both ends included.
        // Start and end have no neighbours here, so each stands in as its own outer control point.
        float t = float(j) / float(samples.size() - 1);
        ExpectNear(samples[j], Guide::CatmullRom(start, start, end, end, t));
    }
    ExpectNear(samples.front(), start);
    ExpectNear(samples.back(), end);
}

TEST_F(Line, TheFirstSegmentHasFewerSamplesTheNearerTheNextCheckpoint) {
    Build();
    Frames(1);
    EXPECT_EQ(line_->MaxPointsPerSegment(), 20);
    struct Case {
        float distance;
        size_t samples;
    };
    // The counts fit four samples a unit, held between 10 and 20: 3 units give 12, 1 unit would
    // give 4 and is raised to 10, and 10 units would give 40 and are cut to 20.
    for (Case c : {Case{10, 20}, Case{5, 20}, Case{3, 12}, Case{1, 10}, Case{0, 10}}) {
        Place("Start", At("C1")->position() - Vec3{0, 0, c.distance});
        // Redraws without a frame, so a checkpoint 1 or 0 units away is not consumed and there are
        // still four segments.
        line_->DrawLine();
        ASSERT_EQ(line_->segments.size(), 4u);
        EXPECT_EQ(line_->segments[0].size(), c.samples) << c.distance << " units away";
        EXPECT_EQ(line_->segments[1].size(), 20u);
    }
}

TEST_F(Line, PassesThroughEveryControlPointAndEndsAtTheEnd) {
    Build();
    Frames(1);
    // C1 is at (1, 1, -10), about 3.16 units away, and four samples a unit round down to 12.
    Place("Start", {0, 1, -13});  // a short first segment: 12 samples
    line_->DrawLine();
    const char* names[] = {"Start", "C1", "C2", "C3", "End"};
    ASSERT_EQ(line_->segments.size(), 4u);
    for (size_t s = 0; s < 4; ++s) {
        ExpectNear(line_->segments[s].front(), At(names[s])->position());
        ExpectNear(line_->segments[s].back(), At(names[s + 1])->position());
    }
    const auto& all = line_->AllPoints();
    // Neighbouring segments share their joint, so each of the three later ones adds 19 of its 20
    // samples: 12 + 57 = 69.
    EXPECT_EQ(all.size(), 12u + 3 * 19) << "joints once";
    ExpectNear(all.front(), At("Start")->position());
    ExpectNear(all.back(), At("End")->position());
    EXPECT_EQ(renderer_->positions, all);
    for (size_t i = 1; i < all.size(); ++i)
        EXPECT_GT(Vec3::Distance(all[i - 1], all[i]), 1e-4f) << "no repeated point at " << i;
}

TEST_F(Line, ConsumesOneCheckpointAFrameInOrder) {
    Build();
    // All three are half a unit from the start, within reach at once, yet a frame takes only the
    // first of the list.
    for (const char* name : {"C1", "C2", "C3"}) Place(name, {0, 1, -19.5f});
    Frames(1);
    ASSERT_EQ(line_->checkPoints.size(), 2u);
    EXPECT_EQ(line_->checkPoints[0].get(), At("C2"));
    Frames(1);
    ASSERT_EQ(line_->checkPoints.size(), 1u);
    EXPECT_EQ(line_->checkPoints[0].get(), At("C3"));
    EXPECT_TRUE(line_->enabled());
}

TEST_F(Line, ReachingTheEndSwitchesTheLineOffAndDestroysItsChildren) {
    // With no checkpoints left to consume, the end itself is the next thing to reach.
    Build(R"(, "checkPoints": [])");
    Frames(1);
    ASSERT_TRUE(line_->enabled());
    ASSERT_EQ(line_->gameObject()->childCount(), 1u);
    // The end is at z = 20, so this is 0.8 units short of it.
    Place("Start", {0, 1, 19.2f});
    Frames(1);
    EXPECT_FALSE(line_->enabled());
    EXPECT_FALSE(line_->ToggleGizmos);
    EXPECT_FALSE(renderer_->enabled());
    EXPECT_EQ(line_->gameObject()->childCount(), 0u);
    // A copy, not a reference: it has to keep the old points for the comparison after the start
    // has moved.
    auto drawn = line_->AllPoints();
    Place("Start", {0, 1, 0});
    Frames(3);
    EXPECT_EQ(line_->AllPoints(), drawn) << "no more frame steps";
}

TEST_F(Line, VisualisationSwitchesTheCheckpointCirclesAndEmptiesTheLine) {
    Build();
    for (const char* name : {"C1", "C2", "C3"})
        At(name)->gameObject()->AddComponent<GuidanceLine::CheckPointMovement>();
    Frames(1);
    // No frame runs between these calls and their checks, so emptying and refilling the line must
    // happen within the calls themselves.
    line_->ResetVisualizationState();
    EXPECT_TRUE(renderer_->positions.empty());
    for (const char* name : {"C1", "C2", "C3"})
        EXPECT_FALSE(At(name)
                         ->gameObject()
                         ->GetComponent<GuidanceLine::CheckPointMovement>()
                         ->DrawsGizmos());
    line_->EnableVisualization();
    EXPECT_FALSE(renderer_->positions.empty());
    for (const char* name : {"C1", "C2", "C3"})
        EXPECT_TRUE(At(name)
                        ->gameObject()
                        ->GetComponent<GuidanceLine::CheckPointMovement>()
                        ->DrawsGizmos());
}

TEST_F(Line, WithoutAnEndItWarnsOnceAndNeitherDrawsNorConsumes) {
    Build(R"(, "endPoint": null)");
    // Right on the start, so a frame that consumed anything would take it; the list must still
    // hold three after five frames.
    Place("C1", {0, 1, -20});
    Frames(5);
    EXPECT_EQ(
        log_.Count(LogLevel::Warning, "GuidanceLine \"Line\": no endPoint; the line is not drawn"),
        1)
        << log_.Dump();
    EXPECT_TRUE(line_->segments.empty());
    EXPECT_EQ(line_->checkPoints.size(), 3u);
}

TEST_F(Line, WithoutARendererItWarnsOnceAndStillConsumes) {
    Build("", false);
    // The same placement as in the test without an end, but here C1 is taken. C2 is about 20 units
    // off and stays, which leaves two.
    Place("C1", {0, 1, -20});
    Frames(5);
    EXPECT_EQ(log_.Count(LogLevel::Warning, "no lineRenderer; the line is not drawn"), 1)
        << log_.Dump();
    EXPECT_EQ(line_->checkPoints.size(), 2u);
}

TEST_F(Line, AMinimumBelowTwoSamplesIsRaisedToTwo) {
    // Both settings end up as 2. With a single sample, a parameter of j / (count - 1) would divide
    // zero by zero, hence the check for finite points below.
    Build(R"(, "minPointsPerSegment": 1, "pointsPerSegment": 0)");
    Place("Start", {1, 1, -10.5f});  // half a unit from the first checkpoint
    Frames(1);
    EXPECT_EQ(log_.Count(LogLevel::Warning, "minPointsPerSegment 1 is below 2; using 2"), 1)
        << log_.Dump();
    EXPECT_EQ(line_->MinPointsPerSegment(), 2);
    EXPECT_EQ(line_->PointsPerSegment(), 2);
    ASSERT_FALSE(line_->segments.empty());
    // The frame may consume the near checkpoint, so this covers whichever segments are left
    // instead of a fixed number.
    for (const auto& samples : line_->segments) {
        ASSERT_EQ(samples.size(), 2u);
        for (Vec3 p : samples) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.z));
    }
}
