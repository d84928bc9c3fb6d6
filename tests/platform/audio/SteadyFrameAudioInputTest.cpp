/*
 * Runs whole engine frames with the pointer held and moving and a looping sound playing, and
 * expects no allocations once the engine has warmed up. The component feeds the input system and
 * reads it back in the same Update, while the audio source plays through the silent backend.
 */
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "support/AllocationCounter.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class SteadyFrames : public testing_support::EngineTest {};

// Drags the pointer a little every frame and reads it back, as the cannon does.
class Dragger : public Component {
public:
    void Update() override {
        // Differs from one frame to the next, so each frame brings a real move.
        float x = float(Time::frameCount() % 100);
        Engine::Current()->System<InputSystem>().PointerMove({x, 10});
        held = held + (Input::PointerHeld() ? 1 : 0);
    }
    int held = 0;
};

}  // namespace

TEST_F(SteadyFrames, HeldPointerAndLoopingSoundAllocateNothing) {
    engine_->System<AudioSystem>().UseBackend(std::make_unique<SilentAudioBackend>());
    auto& input = engine_->System<InputSystem>();
    GameObject* o = GameObject::Create("player");
    auto* dragger = o->AddComponent<Dragger>();
    auto* speaker = o->AddComponent<AudioSource>();
    speaker->clip = std::make_shared<AudioClip>("hum", std::vector<float>(100, 0.1f), 1, 1000);
    speaker->loop = true;
    speaker->Play();
    input.PointerDown({1, 1});
    Frames(10);  // warm up: queues and lists reach their working size
    // Opened after the setup and warm-up, so their allocations are not counted.
    testing_support::AllocationScope scope;
    Frames(120);
    EXPECT_EQ(scope.Count(), 0u);
    // Ten warm-up frames and 120 counted ones, with the pointer held in each.
    EXPECT_EQ(dragger->held, 130);
    EXPECT_TRUE(speaker->isPlaying());
}
