// Work side by side with results taken in item order.
#include "platform/ordered_work.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace tintwell {
namespace {

// Results taken in item order whatever order the work finishes in, the
// items of a group one after another, and no item started too far beyond the last one taken.
TEST(OrderedWork, TakesInOrderRunsGroupsInOrderAndLooksAheadBoundedly) {
    constexpr std::size_t kItems = 300;
    constexpr std::size_t kAhead = 6;
    std::vector<std::size_t> groupOf(kItems);
    for (std::size_t i = 0; i < kItems; ++i)
        groupOf[i] = i % 10 == 0 ? 1000 : i;  // every tenth item in one group
    for (const unsigned threads : {1u, 2u, 8u}) {
        SCOPED_TRACE(threads);
        std::vector<std::size_t> taken;
        std::vector<std::size_t> groupWorked;
        std::atomic<std::size_t> takenCount{0};
        std::atomic<int> inGroup{0};
        std::atomic<bool> beyond{false}, overlapped{false};
        RunInOrder(
            groupOf, threads, kAhead,
            [&](std::size_t i) {
                // A group of one item starts only within reach of the last item taken.
                if (groupOf[i] != 1000 && i >= takenCount + kAhead) beyond = true;
                if (groupOf[i] == 1000) {
                    if (inGroup++ != 0) overlapped = true;
                    groupWorked.push_back(i);
                }
                std::this_thread::sleep_for(std::chrono::microseconds((i * 7919) % 300));
                if (groupOf[i] == 1000) --inGroup;
            },
            [&](std::size_t i) {
                taken.push_back(i);
                ++takenCount;
            });
        std::vector<std::size_t> all(kItems);
        for (std::size_t i = 0; i < kItems; ++i)
            all[i] = i;
        EXPECT_EQ(taken, all);
        EXPECT_TRUE(std::is_sorted(groupWorked.begin(), groupWorked.end()));
        EXPECT_EQ(groupWorked.size(), kItems / 10);
        EXPECT_FALSE(overlapped) << "two items of one group at once";
        EXPECT_FALSE(beyond) << "an item started too far ahead";
    }
}

}  // namespace
}  // namespace tintwell
