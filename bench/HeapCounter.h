#pragma once
// Heap bytes taken through operator new in a benchmark executable that links HeapCounter.cpp,
// and the highest level since the last reset: what an operation needs at its peak.
#include <cstddef>

std::size_t HeapCounterInUse();
std::size_t HeapCounterPeak();
void HeapCounterResetPeak();
