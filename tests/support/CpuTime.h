#pragma once

#include <time.h>

// CPU seconds the test process has used so far. Time limits that guard against runaway work
// compare these rather than wall time, so a busy machine does not fail them.
inline double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// How many times slower the program's own code runs in this build: the sanitizers' checks make
// the instrumented libraries several times slower, and CPU-time bounds scale by this.
inline double CpuBoundScale() {
#ifdef QUELT_SANITIZED
    return 4.0;
#else
    return 1.0;
#endif
}
