/*
 * Creates engines one after another and one inside the other's lifetime, and checks that state
 * reached through static calls such as Settings, Random and Time belongs to the current engine.
 * The main test takes a snapshot of a fresh engine, changes everything, destroys that engine and
 * compares a second one with the snapshot. The others check which engine is current and that
 * options given at construction take effect.
 */
#include <gtest/gtest.h>

#include <memory>

#include "BuildPaths.h"

#include "platform/attribution/AttributionService.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/resources/Resources.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/Screen.h"
#include "platform/serialize/ObjectTemplate.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Settings.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/ValueTween.h"
#include "support/TempFolder.h"

using namespace engine;
using testing_support::TempFolder;

namespace {

// Everything a game may have changed through the façades, as an engine sees it.
struct Observed {
    std::string setting;
    float firstDraw = 0;
    size_t cachedAssets = 0;
    size_t tweens = 0;
    int screenWidth = 0;
    bool headless = false;
    float timeScale = 0;
    bool attributionStarted = false;
    std::filesystem::path assetsRoot;
};

// Taking a snapshot draws a random number and so moves the generator on. Two snapshots can be
// compared by `firstDraw` only if each is the first draw of its engine. The values follow the
// field order of Observed.
Observed Observe() {
    return {Settings::GetString("player.name", "(none)"),
            Random::Value(),
            Resources::CachedCount(),
            tween::TweenManager::Current()->Count(),
            Screen::width(),
            Application::isHeadless(),
            Time::timeScale(),
            AttributionService::IsStarted(),
            Resources::Root()};
}

// Changes every piece of state behind the façades.
void ChangeEverything(const TempFolder& data, float& tweened) {
    // Comes before the setting is written, so that it lands in the first engine's folder.
    DataFolder::SetOverride(data.path());
    Settings::SetString("player.name", "first engine");
    Random::InitState(99);
    Resources::SetRoot(TEST_DATA_DIR);
    // Needs the root set just above. A failed ASSERT leaves only this function, not the test that
    // called it.
    ASSERT_NE(Resources::Load<ObjectTemplate>("templates/character.json"), nullptr);
    // The tween keeps references to the caller's float, which therefore has to outlive the engine
    // that runs it.
    tween::To([&] { return tweened; }, [&](float v) { tweened = v; }, 1.f, 10.f);
    Screen::SetSize(100, 200);
    Application::SetHeadless(true);
    Time::SetTimeScale(0.5f);
    AttributionService::Start(AttributionConfig("abcdefghijkl", AttributionEnvironment::Sandbox));
}

TEST(Engines, TwoMadeInTurnShareNothing) {
    Log::SetConsoleEnabled(false);
    // Declared ahead of the engines, as `tweened` is, so that they are destroyed after them.
    TempFolder firstData, secondData;
    float tweened = 0;
    Observed fresh;
    {
        Engine first;
        // The fresh snapshot reads the folder the second engine will use, which no setting is
        // written to; ChangeEverything then switches to the first folder.
        DataFolder::SetOverride(secondData.path());
        fresh = Observe();
        ChangeEverything(firstData, tweened);
        first.RunFrames(3);
        Observed changed = Observe();
        // Makes sure the changes took hold; otherwise the comparison below would pass without
        // proving anything.
        ASSERT_EQ(changed.setting, "first engine");
        ASSERT_NE(changed.tweens, fresh.tweens);
    }
    Engine second;
    DataFolder::SetOverride(secondData.path());
    Observed seen = Observe();
    EXPECT_EQ(seen.setting, "(none)") << "settings of the first engine's folder";
    // Equal first draws show that neither the seed of 99 nor the numbers already drawn carried
    // over.
    EXPECT_EQ(seen.firstDraw, fresh.firstDraw) << "the default seed, not the first engine's";
    EXPECT_EQ(seen.cachedAssets, fresh.cachedAssets);
    EXPECT_EQ(seen.tweens, 0u);
    EXPECT_EQ(seen.screenWidth, fresh.screenWidth);
    EXPECT_FALSE(seen.headless);
    EXPECT_EQ(seen.timeScale, 1.f);
    EXPECT_FALSE(seen.attributionStarted);
    EXPECT_EQ(seen.assetsRoot, fresh.assetsRoot);
    // Switched back on for the tests that run after this one in the same process.
    Log::SetConsoleEnabled(true);
}

TEST(Engines, TheNewestIsCurrentAndEachHasItsOwnSystems) {
    auto first = std::make_unique<Engine>();
    // Kept only to compare addresses with the second engine's system.
    InputSystem* firstInput = &first->System<InputSystem>();
    {
        Engine second;
        EXPECT_EQ(Engine::Current(), &second);
        EXPECT_NE(&second.System<InputSystem>(), firstInput);
        Random::InitState(1);
    }
    EXPECT_EQ(Engine::Current(), first.get()) << "the older engine is current again";
    first.reset();
    // With the last engine gone there is no current one, rather than a pointer to a destroyed
    // engine.
    EXPECT_EQ(Engine::Current(), nullptr);
}

TEST(Engines, OptionsReachTheStateBehindTheFaçades) {
    // Passed to the constructor, with no setter called afterwards, so the values read below can
    // only have come from the options.
    EngineOptions options;
    options.assetsRoot = TEST_DATA_DIR;
    options.headless = true;
    Engine engine(options);
    EXPECT_EQ(Resources::Root(), std::filesystem::path(TEST_DATA_DIR));
    EXPECT_TRUE(Application::isHeadless());
}

}  // namespace
