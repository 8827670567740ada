#pragma once
// Work spread over the machine's cores for the passes over a whole large card file.
#include <cstddef>
#include <functional>

// The number of threads a parallel pass uses: the cores the process may run on, at most 8, at
// least 1.
unsigned ParallelWorkers();

namespace foundation_testing {
// Caps ParallelWorkers() (0: no cap), for runs whose course must not follow the machine's cores
// or a scheduler that ignores the affinity it was given. Set before the first parallel pass.
void SetParallelWorkersCap(unsigned cap);
}  // namespace foundation_testing

// Calls task(i) once for every i in [0, count), spread over up to ParallelWorkers() threads (the
// calling one among them), and returns when every call has ended. Tasks are handed out in
// increasing order. When a task throws, the tasks not yet started are skipped and the first
// exception is thrown again here.
void RunParallel(std::size_t count, const std::function<void(std::size_t)>& task);

// Runs work on a thread of its own while the calling thread calls wait about every waitMs
// milliseconds (to keep a window painted), and returns once work has ended; what work throws is
// thrown again here. Without a thread to spare, work runs on the calling thread.
void RunAside(const std::function<void()>& work, const std::function<void()>& wait,
              int waitMs = 20);
