#pragma once
// The run's temporary folder, shared by the benchmarks.
#include <string>

// Made at the first call, with the run's own profile store inside it so that a benchmark never
// reads or writes the user's settings; removed with everything in it at exit.
std::string BenchFolder();
