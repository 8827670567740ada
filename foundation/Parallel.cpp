#include "Parallel.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace {
std::atomic<unsigned> g_workersCap{0};
}  // namespace

namespace foundation_testing {
void SetParallelWorkersCap(unsigned cap) { g_workersCap = cap; }
}  // namespace foundation_testing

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
    const unsigned cap = g_workersCap.load(std::memory_order_relaxed);
    return cap != 0 ? std::min(workers, cap) : workers;
}

namespace {

// Threads kept for the parallel passes: starting threads for every pass (a full recalculation
// runs many) costs their start and gives each a fresh malloc arena that grows and shrinks again.
// One pass uses the pool at a time; a pass started meanwhile (or from inside a pass) starts
// threads of its own.
class WorkerPool {
public:
    static WorkerPool& Get() {
        // Never destroyed: its threads wait until the process ends.
        static WorkerPool* pool = new WorkerPool(ParallelWorkers() - 1);
        return *pool;
    }

    // Runs work on the calling thread and on up to `helpers` pool threads; false, running
    // nothing, when the pool is busy.
    bool Run(std::size_t helpers, const std::function<void()>& work) {
        std::unique_lock<std::mutex> use(m_use, std::try_to_lock);
        if (!use.owns_lock()) return false;
        helpers = std::min(helpers, m_threads.size());
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_job = &work;
            m_asked = helpers;
            m_running = helpers;
            ++m_generation;
        }
        m_wake.notify_all();
        work();
        std::unique_lock<std::mutex> hold(m_lock);
        m_done.wait(hold, [&] { return m_running == 0; });
        m_job = nullptr;
        return true;
    }

private:
    explicit WorkerPool(unsigned threads) {
        for (unsigned t = 0; t < threads; ++t) {
            try {
                m_threads.emplace_back([this, t] { Serve(t); });
            } catch (const std::system_error&) {
                break;  // fewer threads than asked for
            }
        }
        for (std::thread& t : m_threads) t.detach();
    }

    void Serve(std::size_t index) {
        std::uint64_t seen = 0;
        for (;;) {
            const std::function<void()>* job = nullptr;
            {
                std::unique_lock<std::mutex> hold(m_lock);
                m_wake.wait(hold, [&] { return m_generation != seen; });
                seen = m_generation;
                if (index < m_asked) job = m_job;
            }
            if (!job) continue;
            (*job)();
            std::lock_guard<std::mutex> hold(m_lock);
            if (--m_running == 0) m_done.notify_one();
        }
    }

    std::mutex m_use;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::vector<std::thread> m_threads;
    const std::function<void()>* m_job = nullptr;
    std::size_t m_asked = 0;
    std::size_t m_running = 0;
    std::uint64_t m_generation = 0;
};

}  // namespace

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
    const std::function<void()> work = [&] {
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
    if (!WorkerPool::Get().Run(threads - 1, work)) {
        std::vector<std::thread> pool;
        pool.reserve(threads - 1);
        try {
            for (std::size_t t = 1; t < threads; ++t) pool.emplace_back(work);
        } catch (const std::system_error&) {
            // Fewer threads than asked for: the ones started and this one do the work.
        }
        work();
        for (std::thread& t : pool) t.join();
    }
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
