/*
 * Feeds hand-made pointer events to the full-screen raycast handler and to the input relay, then
 * checks what each one keeps or passes on. Casts go through one helper that appends to a result
 * list shared by the whole test, so hits pile up from one cast to the next. The relay tests need
 * no cast: they call the relay's event methods directly and read what arrived at the receiver.
 */
#include <limits>
#include <vector>

#include "input/FullScreenInputHandler.h"
#include "input/UserInput.h"
#include "platform/runtime/Screen.h"
#include "platform/ui/PointerEventData.h"
#include "support/EngineFixture.h"

using namespace engine;
using Brisquel::FullScreenInputHandler;

namespace {

class PointerInput : public testing_support::EngineTest {
protected:
    PointerInput() {
        Screen::SetSize(1080, 1920);
        handler_ = GameObject::Create("raycaster")->AddComponent<FullScreenInputHandler>();
    }
    // Returns how many hits this cast added, not the list's size, because results_ is never
    // cleared between casts.
    size_t Cast(Vec2 p, int id = 0) {
        PointerEventData e;
        e.pointerId = id;
        e.position = p;
        size_t before = results_.size();
        handler_->Raycast(e, results_);
        return results_.size() - before;
    }
    FullScreenInputHandler* handler_;
    std::vector<RaycastResult> results_;
};

}  // namespace

TEST_F(PointerInput, OnlyOnScreenPointersHitAndTheirPositionsAreKept) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The upper bounds are exclusive: x = 1080 and y = 1920 miss, while {0, 0} hits further down.
    // NaN has to miss as well.
    const Vec2 outside[] = {{1080, 5}, {5, 1920}, {-1, 5}, {5, -0.5f}, {nan, 5}};
    for (Vec2 p : outside) EXPECT_EQ(Cast(p), 0u);
    EXPECT_TRUE(handler_->GetPointers().empty());

    EXPECT_EQ(Cast({540, 960}), 1u);
    EXPECT_FLOAT_EQ(handler_->NormalizedScreenPosition().x, 0.5f);
    EXPECT_FLOAT_EQ(handler_->NormalizedScreenPosition().y, 960.f / 1080.f)
        << "both axes by the shorter side";
    EXPECT_EQ(handler_->ScreenPosition(), (Vec2{540, 960}));
    // Pointer 0 already exists from the cast at {540, 960}. Casting with the same id moves it,
    // which is why two pointers are expected below and not three.
    Cast({0, 0}, 0);
    Cast({7, 8}, 1);
    auto pointers = handler_->GetPointers();
    ASSERT_EQ(pointers.size(), 2u);
    EXPECT_EQ(pointers[0]->Id(), 0);
    EXPECT_EQ(pointers[0]->ScreenPosition(), (Vec2{0, 0}));
    EXPECT_EQ(pointers[1]->Id(), 1);
    // Three casts have hit so far, giving indices 0, 1 and 2.
    EXPECT_EQ(results_.back().index, 2) << "indexed after the results already in the list";
    EXPECT_EQ(results_.back().module, handler_);
}

TEST_F(PointerInput, UserInputRelaysScreenPointsOrDropsThemWithoutAReceiver) {
    // Derives from Component as well as IReceiver, since Initialize refuses a receiver that is not
    // a component.
    struct Receiver : Component, NewGame::UserInput::IReceiver {
        std::vector<Vec3> downs, ups, drags;
        void OnPointerDown(Vec3 p) override { downs.push_back(p); }
        void OnPointerUp(Vec3 p) override { ups.push_back(p); }
        void OnDrag(Vec3 p) override { drags.push_back(p); }
    };
    auto* input = GameObject::Create("receiver")->AddComponent<NewGame::UserInput>();
    PointerEventData e;
    e.position = {10, 20};
    input->OnPointerDown(e);  // no receiver yet: dropped
    auto* receiver = GameObject::Create("game")->AddComponent<Receiver>();
    input->Initialize(receiver);
    input->OnPointerDown(e);
    e.position = {30, 40};
    input->OnDrag(e);
    input->OnPointerUp(e);
    // A single entry also shows that the press sent before Initialize was not stored and replayed.
    EXPECT_EQ(receiver->downs, (std::vector<Vec3>{{10, 20, 0}}));
    EXPECT_EQ(receiver->drags, (std::vector<Vec3>{{30, 40, 0}}));
    EXPECT_EQ(receiver->ups.size(), 1u);
}

TEST_F(PointerInput, AReceiverThatIsNotAComponentIsRefusedWithAnError) {
    struct PlainReceiver : NewGame::UserInput::IReceiver {
        int calls = 0;
        void OnPointerDown(Vec3) override { ++calls; }
        void OnPointerUp(Vec3) override { ++calls; }
        void OnDrag(Vec3) override { ++calls; }
    } plain;
    auto* input = GameObject::Create("relay")->AddComponent<NewGame::UserInput>();
    input->Initialize(&plain);
    EXPECT_EQ(log_.Count(LogLevel::Error, "UserInput on \"relay\""), 1) << log_.Dump();
    PointerEventData e;
    input->OnPointerDown(e);
    input->OnDrag(e);
    input->OnPointerUp(e);
    EXPECT_EQ(plain.calls, 0);
}
