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

TEST(ParallelTest, PassesAtOnceAndPassesInsideATaskEachRunEveryTask) {
    // The kept threads serve one pass at a time: two callers at once, and a task that runs a
    // pass of its own, each get all their tasks run, and nothing waits forever.
    std::vector<std::atomic<int>> outer(64), inner(64 * 16), other(5000);
    std::thread beside([&] {
        for (int round = 0; round < 20; ++round) RunParallel(250, [&](std::size_t i) { other[round * 250 + i]++; });
    });
    RunParallel(64, [&](std::size_t i) {
        outer[i]++;
        RunParallel(16, [&](std::size_t k) { inner[i * 16 + k]++; });
    });
    beside.join();
    for (auto* runs : {&outer, &inner, &other}) {
        for (std::size_t i = 0; i < runs->size(); ++i) ASSERT_EQ((*runs)[i].load(), 1) << i;
    }
    // Many short passes one after another (a recalculation runs one per round of cards).
    std::atomic<long> sum{0};
    for (int pass = 0; pass < 500; ++pass) RunParallel(9, [&](std::size_t i) { sum += static_cast<long>(i); });
    EXPECT_EQ(sum.load(), 500L * 36);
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
