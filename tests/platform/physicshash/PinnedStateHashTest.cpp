// A fixed stage of engine bodies only (tests/data/levels/physics_pin.json: 2D balls, a crate and a
// paddle, a 3D limb pair struck by a ball) run for a fixed number of steps: the same at every step
// when run again, and pinned at the last one, so that any drift of the simulation fails here.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "BuildPaths.h"
#include "platform/physics2d/Physics2DWorld.h"
#include "platform/physicshash/StateHash.h"
#include "platform/physicshash/StateHashLog.h"
#include "platform/runtime/Random.h"
#include "platform/serialize/Instantiate.h"
#include "platform/serialize/ObjectTemplate.h"
#include "support/EngineFixture.h"

namespace {

// Changes of the physics code or of the libraries move it on purpose: then set it to the value
// the failure prints, after checking the games still play.
constexpr uint64_t kPinnedHash = 0xc8809edbda4f1fefull;
constexpr uint64_t kPinnedStep = 300;
constexpr uint64_t kSeed = 20251225;
constexpr const char* kStage = "levels/physics_pin.json";

class PinnedStateHash : public testing_support::EngineTest {
protected:
    PinnedStateHash() { engine::Resources::SetRoot(TEST_DATA_DIR); }

    // The hash after each step of the stage, from a fresh engine.
    std::vector<uint64_t> RunStage() {
        Relaunch();
        engine::Random::InitState(kSeed);
        auto stage = engine::Resources::Load<engine::ObjectTemplate>(kStage);
        EXPECT_NE(stage, nullptr) << log_.Dump();
        if (!stage) return {};
        engine::Instantiate(*stage);
        EXPECT_EQ(log_.Count(engine::LogLevel::Warning) + log_.Count(engine::LogLevel::Error), 0)
            << log_.Dump();
        std::vector<uint64_t> hashes;
        engine_->System<engine::StateHashLog>().Watch(
            1, [&](uint64_t, uint64_t hash) { hashes.push_back(hash); });
        Frames(static_cast<int>(kPinnedStep), 0.02f);
        return hashes;
    }
};

TEST_F(PinnedStateHash, TheStageRunsAlikeEveryTimeAndMatchesItsPin) {
    std::vector<uint64_t> first = RunStage();
    ASSERT_EQ(first.size(), kPinnedStep);
    EXPECT_GE(engine::Physics2DWorld::Current()->bodyCount(), 6u);
    // A stage that settled early would pin little: it still moves near the end.
    EXPECT_NE(first[kPinnedStep - 2], first[kPinnedStep - 1]);

    std::vector<uint64_t> second = RunStage();
    ASSERT_EQ(second.size(), first.size());
    for (size_t step = 0; step < first.size(); ++step)
        ASSERT_EQ(second[step], first[step]) << "a second run drifted at step " << step + 1;

    EXPECT_EQ(first.back(), kPinnedHash) << fmt::format(
        "the physics state hash of {} at step {} drifted to 0x{:016x} (pinned 0x{:016x}); if a "
        "change of the physics meant to move it, set kPinnedHash in "
        "tests/platform/physicshash/PinnedStateHashTest.cpp to 0x{:016x}",
        kStage, kPinnedStep, first.back(), kPinnedHash, first.back());
}

}  // namespace
