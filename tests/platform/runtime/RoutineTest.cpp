#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/EngineCore.h"
#include "platform/core/RoutineScheduler.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class Owner : public Component {
public:
    std::vector<std::string> trace;

    Routine Steps() {
        trace.push_back("first");
        co_await NextFrame{};
        trace.push_back("second");
        co_await WaitForSeconds{0.5f};
        trace.push_back("after wait");
    }
    Routine Child() {
        trace.push_back("child start");
        co_await WaitForSeconds{0.1f};
        trace.push_back("child end");
    }
    Routine Parent() {
        trace.push_back("parent start");
        co_await StartRoutine(Child());
        trace.push_back("parent resumed");
    }
    // Waits for a routine of another component, which outlives this one's owner.
    Routine WaitFor(Owner* other) {
        trace.push_back("waits for the other");
        co_await other->StartRoutine(other->Child());
        trace.push_back("resumed by the other");
    }
    Routine Reuse() {
        WaitForSeconds wait{0.25f};
        for (int i = 0; i < 3; ++i) {
            co_await wait;
            trace.push_back("tick " + std::to_string(i));
        }
    }
    Routine Forever() {
        for (;;) {
            trace.push_back("loop");
            co_await NextFrame{};
        }
    }
    // Says its name in every frame pass.
    Routine Named(std::string name) {
        for (;;) {
            co_await NextFrame{};
            trace.push_back(name);
        }
    }
    // Notes its tag in `out` every frame.
    Routine Tagged(std::vector<int>* out, int tag) {
        for (;;) {
            co_await NextFrame{};
            out->push_back(tag);
        }
    }
    Routine EndOfFrame() {
        co_await WaitForEndOfFrame{};
        trace.push_back("end of frame " + std::to_string(Time::frameCount()));
    }
};

class Routines : public testing_support::EngineTest {
protected:
    Owner* owner_ = GameObject::Create("owner")->AddComponent<Owner>();
};

}  // namespace

TEST_F(Routines, StartRunsAtOnceUpToTheFirstWait) {
    owner_->StartRoutine(owner_->Steps());
    EXPECT_EQ(owner_->trace, std::vector<std::string>{"first"});
    Frames(1);
    EXPECT_EQ(owner_->trace.back(), "second");
    Frames(29);  // 0.483 s since the wait began
    EXPECT_EQ(owner_->trace.back(), "second");
    Frames(2);
    EXPECT_EQ(owner_->trace.back(), "after wait");
}

TEST_F(Routines, WaitingForAnotherRoutineResumesWhenItEnds) {
    owner_->StartRoutine(owner_->Parent());
    EXPECT_EQ(owner_->trace, (std::vector<std::string>{"parent start", "child start"}));
    Frames(10);
    EXPECT_EQ(owner_->trace, (std::vector<std::string>{"parent start", "child start", "child end",
                                                       "parent resumed"}));
}

TEST_F(Routines, AWaitObjectCanBeReused) {
    owner_->StartRoutine(owner_->Reuse());
    Frames(60);
    EXPECT_EQ(owner_->trace, (std::vector<std::string>{"tick 0", "tick 1", "tick 2"}));
}

TEST_F(Routines, EndWithTheirOwnerDeactivatedOrDestroyedByHandleOrAllAtOnce) {
    RoutineHandle h = owner_->StartRoutine(owner_->Forever());
    Frames(2);
    EXPECT_EQ(owner_->trace.size(), 3u);
    owner_->StopRoutine(h);
    EXPECT_FALSE(h.IsRunning());
    Frames(2);
    EXPECT_EQ(owner_->trace.size(), 3u);

    owner_->StartRoutine(owner_->Forever());
    owner_->gameObject()->SetActive(false);
    owner_->gameObject()->SetActive(true);
    Frames(2);
    EXPECT_EQ(owner_->trace.size(), 4u) << "deactivation ended the routine";

    auto* other = GameObject::Create("other")->AddComponent<Owner>();
    other->StartRoutine(other->Forever());
    Object::Destroy(other->gameObject());
    Frames(3);  // must not resume into the destroyed owner
    EXPECT_EQ(engine_->Routines().RunningCount(), 0u);

    auto* neighbour = GameObject::Create("neighbour")->AddComponent<Owner>();
    RoutineHandle kept = neighbour->StartRoutine(neighbour->Forever());
    Routine replaced = owner_->Steps();
    replaced = owner_->Forever();  // the first frame is freed unrun
    owner_->StartRoutine(std::move(replaced));
    owner_->StartRoutine(owner_->Reuse());
    owner_->trace.clear();
    owner_->StopAllRoutines();
    Frames(20);
    EXPECT_TRUE(owner_->trace.empty()) << "both of the owner's routines ended";
    EXPECT_TRUE(kept.IsRunning()) << "another component's routine goes on";
}

// A routine stopped while it waits for another's leaves nothing behind: the frame it held is
// taken by the next routine, and the other's end must not wake that one.
TEST_F(Routines, AStoppedWaiterIsNotWokenInItsSuccessorsPlace) {
    auto* other = GameObject::Create("other")->AddComponent<Owner>();
    owner_->StartRoutine(owner_->WaitFor(other));
    owner_->gameObject()->SetActive(false);
    owner_->gameObject()->SetActive(true);
    Frames(3);
    owner_->trace.clear();
    owner_->StartRoutine(owner_->Parent());  // waits 0.1 s for its own child
    Frames(4);  // the other's child has ended by now; this one's has not
    ASSERT_EQ(other->trace, (std::vector<std::string>{"child start", "child end"}));
    EXPECT_EQ(owner_->trace, (std::vector<std::string>{"parent start", "child start"}));
    Frames(10);
    EXPECT_EQ(owner_->trace, (std::vector<std::string>{"parent start", "child start", "child end",
                                                       "parent resumed"}));
}

// Stopping by owner finds every routine the owner holds now, whatever it held and let go of
// before, and none of another object that took a destroyed owner's place.
TEST_F(Routines, StoppingAnOwnersRoutinesFollowsWhatItHoldsNow) {
    owner_->StartRoutine(owner_->Forever());
    owner_->StartRoutine(owner_->Steps());
    Frames(40);  // Steps has ended and been freed; Forever goes on
    owner_->trace.clear();
    owner_->StopAllRoutines();
    Frames(3);
    EXPECT_TRUE(owner_->trace.empty()) << "the routine still held was stopped";

    owner_->StartRoutine(owner_->Forever());
    owner_->StartRoutine(owner_->Forever());
    owner_->StopAllRoutines();
    owner_->StopAllRoutines();  // nothing left: a second call changes nothing
    Frames(3);
    EXPECT_EQ(owner_->trace, (std::vector<std::string>{"loop", "loop"}));

    for (int round = 0; round < 3; ++round) {
        auto* gone = GameObject::Create("gone")->AddComponent<Owner>();
        gone->StartRoutine(gone->Forever());
        Object::Destroy(gone->gameObject());
        Frames(1);
        auto* next = GameObject::Create("next")->AddComponent<Owner>();
        next->StartRoutine(next->Forever());
        Frames(1);
        EXPECT_EQ(next->trace.size(), 2u);
        next->gameObject()->SetActive(false);
        Frames(2);
        EXPECT_EQ(next->trace.size(), 2u) << "round " << round;
        Object::Destroy(next->gameObject());
        Frames(1);
    }
    EXPECT_EQ(engine_->Routines().RunningCount(), 0u);
}

TEST_F(Routines, EndOfFrameResumesInTheSameFrame) {
    Frames(1);
    owner_->StartRoutine(owner_->EndOfFrame());
    Frames(1);
    EXPECT_EQ(owner_->trace, std::vector<std::string>{"end of frame 2"});
}

TEST_F(Routines, AnInactiveOwnerCannotStartOne) {
    owner_->gameObject()->SetActive(false);
    RoutineHandle h = owner_->StartRoutine(owner_->Steps());
    EXPECT_FALSE(h.IsRunning());
    EXPECT_TRUE(owner_->trace.empty());
    EXPECT_EQ(log_.Count(LogLevel::Error), 1);
}

// A pass resumes routines by slot, and a new one takes the slot freed last; a run that places
// its routines in the slots another run recorded gives them the same turns, whatever routines
// came and went before it.
TEST_F(Routines, ReplayedSlotsGiveRoutinesTheTurnsTheyHadWhenRecorded) {
    RoutineScheduler& routines = engine_->Routines();
    auto turnsOf = [&](const std::vector<std::string>& names) {
        owner_->trace.clear();
        for (const std::string& name : names) owner_->StartRoutine(owner_->Named(name));
        Frames(1);
        return owner_->trace;
    };
    owner_->StartRoutine(owner_->Named("x"));
    RoutineHandle y = owner_->StartRoutine(owner_->Named("y"));
    owner_->StartRoutine(owner_->Named("z"));
    owner_->StopRoutine(y);
    Frames(1);  // y's slot is free again
    std::vector<uint32_t> slots;
    routines.RecordSlots(&slots);
    const std::vector<std::string> recorded = turnsOf({"a", "b"});
    routines.RecordSlots(nullptr);
    ASSERT_EQ(recorded, (std::vector<std::string>{"x", "a", "z", "b"}));
    ASSERT_EQ(slots.size(), 2u);

    // Another history: every slot free, the last one freed first in line.
    owner_->StopAllRoutines();
    Frames(1);
    EXPECT_EQ(turnsOf({"a", "b"}), (std::vector<std::string>{"b", "a"})) << "the usual slots";
    owner_->StopAllRoutines();
    Frames(1);
    routines.ReplaySlots(slots);
    // a and b as recorded; c after them takes the slot freed last (2), which lies between.
    EXPECT_EQ(turnsOf({"a", "b", "c"}), (std::vector<std::string>{"a", "c", "b"}));

    // A recorded slot that is held now: the routine runs all the same, in a slot of its own.
    routines.ReplaySlots(slots);
    EXPECT_EQ(turnsOf({"d"}).size(), 4u);
    EXPECT_EQ(routines.RunningCount(), 4u);
}

// Hundreds of routines with stopped ones between them: every one left is resumed once a frame,
// in the order they were started, and the slots let go of are taken by new ones.
TEST_F(Routines, ManyWithGapsAreAllResumedInTheirOrder) {
    std::vector<int> resumed;
    std::vector<RoutineHandle> handles;
    for (int tag = 0; tag < 300; ++tag)
        handles.push_back(owner_->StartRoutine(owner_->Tagged(&resumed, tag)));
    std::vector<int> expected;
    for (int tag = 0; tag < 300; ++tag) {
        // Whole runs of 64 and more go, and single ones.
        bool stop = (tag >= 70 && tag < 200) || tag % 7 == 0;
        if (stop)
            owner_->StopRoutine(handles[tag]);
        else
            expected.push_back(tag);
    }
    Frames(1);
    EXPECT_EQ(resumed, expected);

    for (int tag = 1000; tag < 1100; ++tag) owner_->StartRoutine(owner_->Tagged(&resumed, tag));
    resumed.clear();
    Frames(2);
    std::sort(resumed.begin(), resumed.end());
    for (int tag = 1000; tag < 1100; ++tag) expected.push_back(tag);
    std::vector<int> twice;
    for (int tag : expected) twice.insert(twice.end(), {tag, tag});
    EXPECT_EQ(resumed, twice);
    EXPECT_EQ(engine_->Routines().RunningCount(), expected.size());
}
