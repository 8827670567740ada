#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "Parallel.h"

TEST(ParallelTest, EveryTaskRunsOnce) {
    for (std::size_t count : {0u, 1u, 7u, 1000u}) {
        std::vector<std::atomic<int>> runs(count);
        RunParallel(count, [&](std::size_t i) { runs[i]++; });
        for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(runs[i].load(), 1) << count << " " << i;
    }
    EXPECT_GE(ParallelWorkers(), 1u);
    EXPECT_LE(ParallelWorkers(), 8u);
}

TEST(ParallelTest, AThrowingTaskStopsTheRestAndIsRethrown) {
    // Each other task takes a millisecond: without the stop all 1000 would run.
    std::atomic<int> started{0};
    EXPECT_THROW(RunParallel(1000,
                             [&](std::size_t i) {
                                 ++started;
                                 if (i == 0) throw std::runtime_error("task failed");
                                 std::this_thread::sleep_for(std::chrono::milliseconds(1));
                             }),
                 std::runtime_error);
    EXPECT_LT(started.load(), 1000);
}

TEST(ParallelTest, AsideWorkRunsElsewhereWhileTheCallerWaits) {
    // The work ends only once the caller has waited three times: the waits come while it runs.
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<int> waits{0};
    std::thread::id ranOn;
    RunAside(
        [&] {
            ranOn = std::this_thread::get_id();
            while (waits.load() < 3) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        },
        [&] {
            EXPECT_EQ(std::this_thread::get_id(), caller);
            ++waits;
        },
        1);
    EXPECT_NE(ranOn, caller);
    EXPECT_GE(waits.load(), 3);

    // Quick work returns without a wait; what the work throws comes back here.
    int quickWaits = 0;
    RunAside([] {}, [&] { ++quickWaits; }, 10000);
    EXPECT_EQ(quickWaits, 0);
    EXPECT_THROW(RunAside([] { throw std::runtime_error("pass failed"); }, [] {}),
                 std::runtime_error);
}
