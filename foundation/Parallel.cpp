#include "Parallel.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

unsigned ParallelWorkers() {
    static const unsigned workers = [] {
        unsigned n = std::thread::hardware_concurrency();
        cpu_set_t set;
        if (sched_getaffinity(0, sizeof set, &set) == 0) {
            const int allowed = CPU_COUNT(&set);
            if (allowed > 0) n = static_cast<unsigned>(allowed);
        }
        return std::clamp(n, 1u, 8u);
    }();
    return workers;
}

void RunParallel(std::size_t count, const std::function<void(std::size_t)>& task) {
    if (count == 0) return;
    const std::size_t threads = std::min<std::size_t>(ParallelWorkers(), count);
    if (threads <= 1) {
        for (std::size_t i = 0; i < count; ++i) task(i);
        return;
    }
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::exception_ptr error;
    std::mutex errorLock;
    auto work = [&] {
        for (;;) {
            const std::size_t i = next.fetch_add(1, std::memory_order_relaxed);
            if (i >= count || failed.load(std::memory_order_relaxed)) return;
            try {
                task(i);
            } catch (...) {
                std::lock_guard<std::mutex> hold(errorLock);
                if (!error) error = std::current_exception();
                failed = true;
            }
        }
    };
    std::vector<std::thread> pool;
    pool.reserve(threads - 1);
    try {
        for (std::size_t t = 1; t < threads; ++t) pool.emplace_back(work);
    } catch (const std::system_error&) {
        // Fewer threads than asked for: the ones started and this one do the work.
    }
    work();
    for (std::thread& t : pool) t.join();
    if (error) std::rethrow_exception(error);
}

void RunAside(const std::function<void()>& work, const std::function<void()>& wait, int waitMs) {
    std::mutex lock;
    std::condition_variable ended;
    bool done = false;
    std::exception_ptr error;
    std::thread aside;
    try {
        aside = std::thread([&] {
            try {
                work();
            } catch (...) {
                error = std::current_exception();
            }
            std::lock_guard<std::mutex> hold(lock);
            done = true;
            ended.notify_one();
        });
    } catch (const std::system_error&) {
        work();
        return;
    }
    try {
        for (;;) {
            {
                std::unique_lock<std::mutex> hold(lock);
                if (ended.wait_for(hold, std::chrono::milliseconds(waitMs), [&] { return done; }))
                    break;
            }
            wait();
        }
    } catch (...) {
        aside.join();
        throw;
    }
    aside.join();
    if (error) std::rethrow_exception(error);
}
