// A ball resting near a character asks it to look every physics step, so a kind that looks
// through routines runs about forty of them at once. Each start must stay cheap: no heap
// allocation once the routine frames are warm (bench/look_at_flood_bench times the frames).
#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>

#include "BuildPaths.h"
#include "humans/HumanBase.h"
#include "platform/resources/Resources.h"
#include "platform/serialize/Instantiate.h"
#include "platform/serialize/ObjectTemplate.h"
#include "support/AllocationCounter.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

constexpr float kStep = 0.02f;  // one physics step a frame, as the trigger area asks

class LookAtFlood : public testing_support::EngineTest,
                    public testing::WithParamInterface<const char*> {
protected:
    LookAtFlood() { Resources::SetRoot(GAME_SOURCE_ASSETS); }
    HumanBase* Place(float x) {
        const std::string stage =
            std::string(R"({"name": "Stage", "children": [{"template": "characters/)") +
            GetParam() + R"(.json", "name": "Who", "overrides": {
            "LeftLowerArm": {"components": [{"type": "FixedJoint", "anchor": [0, 0.45, 0]}]},
            "RightLowerArm": {"components": [{"type": "FixedJoint", "anchor": [0, 0.45, 0]}]}}}]})";
        auto tpl = ObjectTemplate::FromJson(Json::parse(stage), "test/stage.json");
        GameObject* o = Instantiate(*tpl, {x, 0, 0}, Quat::Identity());
        return o->transform()->Find("Who")->GetComponent<HumanBase>();
    }
};

}  // namespace

TEST_P(LookAtFlood, FortyLookRoutinesAtOnceStartWithoutAllocating) {
    HumanBase* human = Place(0);
    Frames(60, kStep);
    // 0.8 s of look-at routines at one start a step: forty at once from then on, one ending
    // for every one that starts.
    const Vec3 ball = human->transform()->position() + Vec3{1.5f, 2.5f, 0};
    for (int i = 0; i < 60; ++i) {
        human->HeadLookAt(ball);
        Frames(1, kStep);
    }
    EXPECT_GE(engine_->Routines().RunningCount(), 40u);
    constexpr int kStarts = 100;
    size_t inStarts = 0;
    testing_support::AllocationScope frames;
    for (int i = 0; i < kStarts; ++i) {
        testing_support::AllocationScope start;
        human->HeadLookAt(ball);
        inStarts += start.Count();
        Frames(1, kStep);
    }
    std::printf("%s: %zu allocations in %d look-at starts, %zu in their %d frames\n", GetParam(),
                inStarts, kStarts, frames.Count(), kStarts);
    EXPECT_EQ(inStarts, 0u) << "routine frames come back from the pool";
}

INSTANTIATE_TEST_SUITE_P(Kinds, LookAtFlood,
                         testing::Values("Bob", "CatGirl", "BigGuy", "Woman01"));
