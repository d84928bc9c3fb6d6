/*
 * Checks how the tween callback type stores, moves and destroys what it holds. Callables of a
 * chosen size carry a counter of living copies, and an allocation scope shows whether storing them
 * touched the heap.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <utility>

#include "platform/tween/TweenCallback.h"
#include "support/AllocationCounter.h"

using engine::tween::TweenCallback;

namespace {

// Counts how many copies of it are alive, to show each stored callable is destroyed once.
struct Tracked {
    explicit Tracked(int* alive) : alive_(alive) { ++*alive_; }
    // A moved-from copy still counts until it is destroyed, so a leftover temporary would show in
    // the total.
    Tracked(Tracked&& o) noexcept : alive_(o.alive_) { ++*alive_; }
    Tracked(const Tracked& o) : alive_(o.alive_) { ++*alive_; }
    ~Tracked() { --*alive_; }
    int* alive_;
};

// Bytes sets the size of the capture and so where it is stored. The padding is zero, so the result
// is just x + add.
template <size_t Bytes>
TweenCallback<int(int)> Make(int* alive, int add) {
    std::array<char, Bytes> padding{};
    return [tracked = Tracked(alive), padding, add](int x) { return x + add + padding[0]; };
}

}  // namespace

TEST(TweenCallback, HoldsSmallCallablesInPlaceAndLargeOnesOnTheHeap) {
    int alive = 0;
    {
        testing_support::AllocationScope scope;
        TweenCallback<int(int)> small = Make<16>(&alive, 1);
        EXPECT_EQ(scope.Count(), 0u) << "a few references and numbers take no memory";
        TweenCallback<int(int)> large = Make<200>(&alive, 2);
        EXPECT_EQ(scope.Count(), 1u);
        EXPECT_EQ(small(10), 11);
        EXPECT_EQ(large(10), 12);
        EXPECT_EQ(alive, 2);

        // Moving hands the callable over: the source is empty and nothing is destroyed twice.
        TweenCallback<int(int)> moved = std::move(large);
        EXPECT_FALSE(large);
        EXPECT_EQ(moved(1), 3);
        // Assigning destroys the small callable held before, which takes the count from 2 to 1.
        small = std::move(moved);
        EXPECT_EQ(small(1), 3);
        EXPECT_EQ(alive, 1);
        small = nullptr;
        EXPECT_FALSE(small);
        EXPECT_EQ(alive, 0);
    }
    EXPECT_EQ(alive, 0);
}

TEST(TweenCallback, EmptyFunctionsMakeEmptyCallbacksAndMoveOnlyCapturesWork) {
    EXPECT_FALSE(TweenCallback<void()>(std::function<void()>{}));
    // A null function pointer must give an empty callback too, not one that would call through
    // null.
    EXPECT_FALSE(TweenCallback<void()>(static_cast<void (*)()>(nullptr)));
    EXPECT_TRUE(TweenCallback<void()>(std::function<void()>([] {})));

    // The captured unique_ptr makes this lambda impossible to copy, so std::function could not
    // hold it.
    TweenCallback<int()> owner = [p = std::make_unique<int>(7)] { return *p; };
    TweenCallback<int()> next = std::move(owner);
    EXPECT_EQ(next(), 7);
}
