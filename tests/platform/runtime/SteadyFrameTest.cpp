/*
 * Asserts that a running scene makes no heap allocations once it has settled. Components that
 * loop, query and start routines run for 30 frames to let storage grow, then an allocation scope
 * counts over the next 120 frames and must read zero.
 */
#include <vector>

#include "platform/core/Time.h"
#include "support/AllocationCounter.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class Busy : public Component {
public:
    // Kept as a member so that its capacity survives from one update to the next; a local vector
    // would allocate every frame.
    std::vector<Transform*> buffer;
    int frames = 0;
    void Start() override { StartRoutine(Tick()); }
    void Update() override { GetComponentsInChildren(buffer); }
    void FixedUpdate() override { ++frames; }
    Routine Tick() {
        WaitForSeconds wait{0.05f};
        for (;;) {
            co_await NextFrame{};
            co_await wait;
            co_await WaitForEndOfFrame{};
        }
    }
    void GetComponentsInChildren(std::vector<Transform*>& out) {
        gameObject()->GetComponentsInChildren(out);
    }
};

// Starts a short routine every frame, as a character reacting to every hit does.
class Reacting : public Component {
public:
    int done = 0;
    // The argument cycles through 0, 1 and 2, and the loop in React includes its bound, so
    // routines wait one to three frames and overlap.
    void Update() override { StartRoutine(React(Time::frameCount() % 3)); }
    Routine React(uint64_t frames) {
        for (uint64_t i = 0; i <= frames; ++i) co_await NextFrame{};
        ++done;
    }
};

class SteadyFrame : public testing_support::EngineTest {};

}  // namespace

TEST_F(SteadyFrame, LoopRoutinesAndReusedQueriesAllocateNothing) {
    for (int i = 0; i < 50; ++i) {
        GameObject* o = GameObject::Create("busy");
        GameObject::Create("child", o->transform());
        o->AddComponent<Busy>();
    }
    Frames(30);  // warm-up: lists, buffers and routine frames reach their size
    testing_support::AllocationScope scope;
    Frames(120);
    EXPECT_EQ(scope.Count(), 0u);
}

TEST_F(SteadyFrame, RoutinesStartedEveryFrameReuseTheFramesOfThoseThatEnded) {
    auto* reacting = GameObject::Create("reacting")->AddComponent<Reacting>();
    Frames(30);
    testing_support::AllocationScope scope;
    Frames(120);
    EXPECT_EQ(scope.Count(), 0u);
    // Shows that routines really ran to their end, since a zero count alone would also hold if
    // none had started.
    EXPECT_GT(reacting->done, 100);
}
