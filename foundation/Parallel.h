#pragma once
// Work spread over the machine's cores for the passes over a whole large card file.
#include <cstddef>
#include <functional>

// The number of threads a parallel pass uses: the cores the process may run on, at most 8, at
// least 1.
unsigned ParallelWorkers();

// Calls task(i) once for every i in [0, count), spread over up to ParallelWorkers() threads (the
// calling one among them), and returns when every call has ended. Tasks are handed out in
// increasing order. When a task throws, the tasks not yet started are skipped and the first
// exception is thrown again here.
void RunParallel(std::size_t count, const std::function<void(std::size_t)>& task);
