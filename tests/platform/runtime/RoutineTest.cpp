#include <string>
#include <vector>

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
