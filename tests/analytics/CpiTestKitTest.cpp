/*
 * Runs the whole kit inside an engine: start-up, level calls, play time, saving, and the handover
 * of its services. The kit starts on its first frame or on an earlier call that needs it, reads
 * its stored record, and queues the opening events while the wrapper starts the attribution
 * service. Level calls then go to both the event queue and the wrapper, and the record is written
 * back to the settings. The tests check three places against each other: the kit's memory, the
 * settings file on disk, and the recorded attribution calls. The last one starts the real game
 * binary.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "BuildPaths.h"
#include "analytics/AnalyticsFixture.h"
#include "analytics/CpiTestKit.h"
#include "analytics/CpiTestKitLauncher.h"
#include "analytics/LocalAnalyticsBackend.h"
#include "platform/core/Scene.h"
#include "platform/storage/SettingsStore.h"

using Brisquel::HyperCasual::AdjustWrapper;
using Brisquel::HyperCasual::Analytics;
using Brisquel::HyperCasual::CpiTestKit;
using Brisquel::HyperCasual::CpiTestKitLauncher;
using testing_support::DescribeQueue;
using testing_support::RecordedAttributionCallNames;
using testing_support::RecordedAttributionCalls;
using Names = std::vector<std::string>;

namespace {

class CpiTestKitTest : public testing_support::AnalyticsTest {
protected:
    // A kit and its wrapper on one object, as the kit's template makes them.
    CpiTestKit* MakeKit() {
        engine::GameObject* object = engine::GameObject::Create("CpiKit");
        AdjustWrapper* wrapper = object->AddComponent<AdjustWrapper>();
        CpiTestKit* kit = object->AddComponent<CpiTestKit>();
        // The reference is set before any frame runs, because the start-up uses it to start the
        // attribution service.
        kit->adjust = wrapper;
        return kit;
    }

    // What is on disk under the kit's key.
    std::string StoredRecord(const char* key = CpiTestKit::kSaveDataKey) const {
        // A separate store opened on the file shows what has really been written, not what the
        // running engine holds in memory. The text "(none)" comes back when the key is missing.
        return engine::SettingsStore(data / "settings.json").GetString(key, "(none)");
    }

    // The app closed and opened again: a new engine, the settings read back from disk.
    void Relaunch() {
        // The settings are closed first, so the new engine reads them from disk instead of keeping
        // the old values in memory.
        engine::Settings::Close();
        EngineTest::Relaunch();
    }

    static void ExpectLevelEvent(const Analytics::Event& event, Analytics::EventType type,
                                 int index) {
        EXPECT_EQ(event.Type(), type);
        EXPECT_FALSE(event.CustomName());
        // This assertion leaves only the helper, not the test that called it, but it protects the
        // indexing below.
        ASSERT_EQ(event.Parameters().size(), 2u);
        EXPECT_EQ(event.Parameters()[0].CustomName(), "level_index");
        EXPECT_EQ(event.Parameters()[0].ValueType(), Analytics::ValueType::Int);
        EXPECT_EQ(event.Parameters()[0].IntValue(), index);
        EXPECT_EQ(event.Parameters()[1].CustomName(), "total_play_time");
        // Only the type of the play time is checked, since its value depends on the frames a test
        // has run.
        EXPECT_EQ(event.Parameters()[1].ValueType(), Analytics::ValueType::Float);
    }
};

// Counts the kits in all loaded scenes. The persistent scene is among them, which is where the
// launcher's kit lives.
int KitsLoaded(engine::Engine& engine) {
    int kits = 0;
    for (engine::Scene* scene : engine.Scenes().Loaded())
        for (size_t i = 0; i < scene->rootCount(); ++i)
            kits +=
                static_cast<int>(scene->root(i)->GetComponentsInChildren<CpiTestKit>(true).size());
    return kits;
}

}  // namespace

TEST_F(CpiTestKitTest, AFirstInstallOpensStoresAFreshRecordAndStartsTheService) {
    CpiTestKit* kit = MakeKit();
    // Adding the component starts nothing by itself; the start-up runs with the first frame.
    EXPECT_EQ(kit->state(), CpiTestKit::State::NotStarted);
    Frames(1);
    EXPECT_EQ(kit->state(), CpiTestKit::State::Ready);
    EXPECT_EQ(DescribeQueue(kit->analytics()->eventQueue()),
              (Names{"bq_first_open", "bq_session_start"}));
    EXPECT_EQ(StoredRecord(), R"({"totalPlayTime":0,"levelIndex":0})");
    EXPECT_EQ(RecordedAttributionCallNames(), (Names{"start", "trackEvent"}));
}

TEST_F(CpiTestKitTest, ALaterStartOnlyStartsTheSessionAndContinuesTheCounts) {
    CpiTestKit* kit = MakeKit();
    Frames(3, 0.25f);
    kit->OnLevelStart();
    // Ending the level moves the index from 0 to 1 and saves the record, so the next run has
    // something to continue.
    kit->OnLevelEnd(false);
    double playTime = kit->saveData()->totalPlayTime;

    Relaunch();
    kit = MakeKit();
    // A frame of zero length runs the start-up without adding play time, which allows the exact
    // comparison below.
    Frames(1, 0.f);
    EXPECT_EQ(DescribeQueue(kit->analytics()->eventQueue()), (Names{"bq_session_start"}));
    EXPECT_EQ(kit->saveData()->levelIndex, 1);
    EXPECT_EQ(kit->saveData()->totalPlayTime, playTime);
    // A record that could not be read would have been logged as an exception.
    EXPECT_EQ(log_.Count(engine::LogLevel::Exception), 0) << log_.Dump();
}

TEST_F(CpiTestKitTest, ARetriedLevelStartsTwiceWithTheSameIndexAndEndsOnce) {
    CpiTestKit* kit = MakeKit();
    Frames(1);
    kit->OnLevelStart();
    kit->OnLevelStart();  // failed, loaded again
    kit->OnLevelEnd(false);
    kit->OnLevelStart();  // the next level

    const auto& queue = kit->analytics()->eventQueue();
    // Two opening events come first, then the four level events at indexes 2 to 5.
    ASSERT_EQ(queue.size(), 6u);
    ExpectLevelEvent(queue[2], Analytics::EventType::LevelStart, 0);
    ExpectLevelEvent(queue[3], Analytics::EventType::LevelStart, 0);
    // The end event still carries index 0. The index goes up only after that, so repeated starts
    // share a number and the next level gets 1.
    ExpectLevelEvent(queue[4], Analytics::EventType::LevelEnd, 0);
    ExpectLevelEvent(queue[5], Analytics::EventType::LevelStart, 1);
    EXPECT_EQ(StoredRecord(), kit->saveData()->ToJson());
}

TEST_F(CpiTestKitTest, ALevelCallBeforeTheEngineStartsTheKitRunsTheStartUpFirst) {
    CpiTestKit* kit = MakeKit();
    // The call comes before any frame has run, so the kit has to start itself first or there would
    // be no service to report to.
    kit->OnLevelEnd(true);
    EXPECT_EQ(kit->state(), CpiTestKit::State::Ready);
    ASSERT_NE(kit->adjust->adKeys(), nullptr);
    // start, app start, then the level end and the level loop of the released key set
    auto calls = RecordedAttributionCalls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0]["call"], "start");
    EXPECT_EQ(calls[2]["token"], "smpl02");
    EXPECT_EQ(calls[3]["token"], "smpl03");

    Frames(1);  // the engine's start finds the kit started
    // Still four calls: a second start would have added another service start and app-start event.
    EXPECT_EQ(RecordedAttributionCalls().size(), 4u);
    EXPECT_EQ(DescribeQueue(kit->analytics()->eventQueue()),
              (Names{"bq_first_open", "bq_session_start", "(LevelEnd)"}));
    EXPECT_EQ(kit->saveData()->levelIndex, 1);
}

TEST_F(CpiTestKitTest, PlayTimeGrowsByAtMostTheMaximumFrameDeltaAndIsSavedOnPause) {
    CpiTestKit* kit = MakeKit();
    Frames(1, 0.f);
    // Half a second is more than the maximum frame delta, so these three frames add 3 * maxDelta
    // and not 1.5 seconds.
    Frames(3, 0.5f);  // hitches: each counts as the maximum frame delta
    Frames(2, 0.01f);
    double maxDelta = engine::Time::maximumDeltaTime();
    // The float literal is widened to a double on purpose. It then has the same value as the frame
    // step, while 0.01 written as a double would differ slightly.
    double step = 0.01f;
    EXPECT_DOUBLE_EQ(kit->saveData()->totalPlayTime, 3 * maxDelta + 2 * step);
    // Play time grows in memory only; the disk still holds the record from the start-up.
    EXPECT_EQ(StoredRecord(), R"({"totalPlayTime":0,"levelIndex":0})");

    engine_->BroadcastApplicationPause(true);
    EXPECT_EQ(StoredRecord(), kit->saveData()->ToJson());
    // This frame makes memory and disk differ again, so the last comparison shows that resuming
    // saves too.
    Frames(1, 0.01f);
    engine_->BroadcastApplicationPause(false);
    EXPECT_EQ(StoredRecord(), kit->saveData()->ToJson());
}

TEST_F(CpiTestKitTest, AStoredRecordThatCannotBeReadIsKeptAsideLoggedAndReplaced) {
    // This one is valid JSON with a text where a number belongs. Its length tests that the log
    // message does not repeat the whole record.
    const std::string longRecord = "{\"totalPlayTime\":\"" + std::string(5000, 'x') + "\"}";
    struct Case {
        std::string record;  // as found on disk under the kit's key
        const char* reason;
    };
    // The cases fail at different depths: broken syntax, a number out of range, a wrong member,
    // and 100000 nested arrays that must be refused without exhausting the stack.
    const Case cases[] = {
        {R"({"totalPlayTime":12,)", "not JSON"},
        {R"({"totalPlayTime":1e400,"levelIndex":1})", "1e400"},
        {R"({"levelIndex":1.5})", R"(member "levelIndex")"},
        {std::string(100000, '[') + std::string(100000, ']'), "nested deeper than 64 levels"},
        {longRecord, R"(member "totalPlayTime")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record.substr(0, 60));
        Relaunch();  // the settings are read from disk at their first use after this
        // The record is stored as a JSON string, so even a broken one is escaped properly and the
        // settings file around it stays readable.
        testing_support::WriteText(data / "settings.json",
                                   nlohmann::json{{CpiTestKit::kSaveDataKey, c.record}}.dump());
        log_.Clear();
        CpiTestKit* kit = MakeKit();
        Frames(1, 0.f);
        // There is exactly one exception entry, so the counts below all describe that same
        // message: it names the key, the file, the reason and the key of the kept copy.
        ASSERT_EQ(log_.Count(engine::LogLevel::Exception), 1) << log_.Dump();
        EXPECT_EQ(log_.Count(engine::LogLevel::Exception, CpiTestKit::kSaveDataKey), 1);
        EXPECT_EQ(log_.Count(engine::LogLevel::Exception, (data / "settings.json").string()), 1);
        EXPECT_EQ(log_.Count(engine::LogLevel::Exception, c.reason), 1) << log_.Dump();
        // An unreadable record is treated like a first install, so the first-open event is sent
        // again.
        EXPECT_EQ(DescribeQueue(kit->analytics()->eventQueue()),
                  (Names{"bq_first_open", "bq_session_start"}));
        EXPECT_EQ(StoredRecord(), R"({"totalPlayTime":0,"levelIndex":0})");
        // The old text is kept unchanged under a second key, so replacing the record loses
        // nothing.
        EXPECT_EQ(StoredRecord(CpiTestKit::kUnreadableSaveDataKey), c.record);
        EXPECT_EQ(log_.Count(engine::LogLevel::Exception, CpiTestKit::kUnreadableSaveDataKey), 1);
        // The stored text is logged as an excerpt at most.
        for (const auto& entry : log_.entries) EXPECT_LT(entry.message.size(), 400u);
    }
}

TEST_F(CpiTestKitTest, AfterTheReleaseTheKitOnlyCountsAndSaves) {
    CpiTestKit* kit = MakeKit();
    // Taken before the release, which clears the kit's own reference.
    AdjustWrapper* wrapper = kit->adjust.get();
    std::unique_ptr<Analytics> analytics;
    engine::Ref<AdjustWrapper> adjust;
    // Both arguments are filled by the call. The caller then owns the analytics object, and the
    // kit gives up its reference to the wrapper.
    kit->ReleaseInnerServices(analytics, adjust);  // runs the start-up first
    ASSERT_NE(analytics, nullptr);
    // These are the two opening events, queued by the start-up that the release set off.
    EXPECT_EQ(analytics->eventQueue().size(), 2u);
    EXPECT_EQ(adjust.get(), wrapper);
    EXPECT_EQ(kit->state(), CpiTestKit::State::Released);
    EXPECT_EQ(kit->analytics(), nullptr);
    EXPECT_FALSE(kit->adjust);

    // From here on neither the service nor the handed-over queue may grow, while the index and the
    // play time still do.
    size_t calls = RecordedAttributionCalls().size();
    kit->OnLevelStart();
    kit->OnLevelEnd(true);
    Frames(2);
    EXPECT_EQ(RecordedAttributionCalls().size(), calls);
    EXPECT_EQ(analytics->eventQueue().size(), 2u);
    EXPECT_EQ(kit->saveData()->levelIndex, 1);
    EXPECT_GT(kit->saveData()->totalPlayTime, 0);
}

TEST_F(CpiTestKitTest, AWrapperThatIsGoneIsSkippedWhileCountingGoesOn) {
    CpiTestKit* kit = MakeKit();
    engine::GameObject* elsewhere = engine::GameObject::Create("Wrapper");
    // The wrapper now sits on another object, so it can be destroyed while the kit lives on. The
    // swap has to come before the first frame, so that the start-up uses this wrapper.
    kit->adjust = elsewhere->AddComponent<AdjustWrapper>();
    Frames(1);
    engine::Object::Destroy(elsewhere);
    // Destroy takes effect with the frame, unlike DestroyImmediate, so one has to run before the
    // reference is empty.
    Frames(1);
    size_t calls = RecordedAttributionCalls().size();
    kit->OnLevelStart();
    kit->OnLevelEnd(true);
    EXPECT_EQ(RecordedAttributionCalls().size(), calls);
    // Two opening events plus the level start and the level end: the queue does not depend on the
    // wrapper.
    EXPECT_EQ(kit->analytics()->eventQueue().size(), 4u);
    EXPECT_EQ(kit->saveData()->levelIndex, 1);
}

TEST_F(CpiTestKitTest, TheLocalBackendIsAttachedOnlyWhenTheSettingAsksForIt) {
    // The setting must be in place before the kit starts, since the start-up decides on the
    // backend.
    engine::Settings::SetString(CpiTestKit::kLocalBackendKey, "1");
    CpiTestKit* kit = MakeKit();
    Frames(1);
    kit->OnLevelStart();
    // An empty queue means the events were passed on at once, including the one added after the
    // last frame.
    EXPECT_TRUE(kit->analytics()->eventQueue().empty());

    std::ifstream in(Brisquel::HyperCasual::LocalAnalyticsBackend::RecordFile());
    std::vector<nlohmann::json> lines;
    // The backend writes one JSON object per line, so each line is parsed by itself.
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["name"], "bq_first_open");
    EXPECT_EQ(lines[0]["parameters"][0]["name"], "version");
    EXPECT_EQ(lines[2]["type"], "LevelStart");
    // A predefined kind has no custom name and is written with a null name; its type field tells
    // what it is.
    EXPECT_TRUE(lines[2]["name"].is_null());
    EXPECT_EQ(lines[2]["parameters"][0], (nlohmann::json{{"name", "level_index"}, {"value", 0}}));
    EXPECT_EQ(lines[2]["parameters"][1]["name"], "total_play_time");
}

TEST_F(CpiTestKitTest, TheLauncherMakesOneKitThatSurvivesSceneChanges) {
    engine::GameObject::Create("Launcher")->AddComponent<CpiTestKitLauncher>();
    Frames(2);
    // This has to hold before root 0 of the persistent scene is used below.
    ASSERT_EQ(KitsLoaded(*engine_), 1);
    engine::Scene& persistent = engine_->Scenes().Persistent();
    ASSERT_EQ(persistent.rootCount(), 1u);
    CpiTestKit* kit = persistent.root(0)->GetComponent<CpiTestKit>();
    ASSERT_NE(kit, nullptr);
    EXPECT_EQ(kit->state(), CpiTestKit::State::Ready);
    // The launched kit refers to the wrapper on its own object, not to one elsewhere.
    EXPECT_EQ(kit->adjust.get(), persistent.root(0)->GetComponent<AdjustWrapper>());
    EXPECT_EQ(RecordedAttributionCalls()[0]["callbackObject"], "CpiKit");

    // Replacing the active scene removes the first launcher but leaves the persistent scene alone.
    // A second launcher then has to find the existing kit instead of making another.
    engine_->Scenes().ReplaceActive("Next");
    engine::GameObject::Create("Launcher")->AddComponent<CpiTestKitLauncher>();
    Frames(2);
    EXPECT_EQ(KitsLoaded(*engine_), 1);
    // Comparing the pointer shows that it is the same kit, not a new one that took its place.
    EXPECT_EQ(persistent.root(0)->GetComponent<CpiTestKit>(), kit);
    EXPECT_EQ(log_.Count(engine::LogLevel::Error), 0) << log_.Dump();
}

TEST_F(CpiTestKitTest, AHeadlessRunFromAFreshDataFolderStoresTheRecordAndTheAttributionCalls) {
    // The game runs as its own process, with the folder path in quotes so that spaces in it do not
    // split the argument.
    std::string command = std::string(GAME_BINARY) + " --headless --frames 5 --data-dir '" +
                          (data / "run").string() + "' > /dev/null";
    // Nothing below makes sense unless the run ended with exit code zero.
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(
        engine::SettingsStore(data / "run" / "settings.json").GetString(CpiTestKit::kSaveDataKey),
        R"({"totalPlayTime":0,"levelIndex":0})");
    // The record file is looked up in the current data folder, so this process has to point to the
    // one the game wrote to.
    engine::DataFolder::SetOverride(data / "run");
    EXPECT_EQ(RecordedAttributionCallNames(), (Names{"start", "trackEvent"}));
}
