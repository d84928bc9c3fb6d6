#include <gtest/gtest.h>

#include <string>

#include "analytics/FifoQueue.h"

using Brisquel::HyperCasual::FifoQueue;

TEST(FifoQueue, KeepsOrderWhenItGrowsWhileWrappedAround) {
    FifoQueue<std::string> queue;
    int next = 0, expected = 0;
    // Ten in, seven out, repeatedly: the head walks around the ring before each growth.
    for (int round = 0; round < 20; ++round) {
        for (int i = 0; i < 10; ++i) queue.Push(std::to_string(next++));
        for (int i = 0; i < 7; ++i) ASSERT_EQ(queue.Pop(), std::to_string(expected++));
        ASSERT_EQ(queue.size(), static_cast<size_t>(next - expected));
        ASSERT_EQ(queue[0], std::to_string(expected));
    }
    while (!queue.empty()) ASSERT_EQ(queue.Pop(), std::to_string(expected++));
    EXPECT_EQ(expected, next);
}
