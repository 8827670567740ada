#pragma once
// The catalogue entries of the formula engine's own functions (dates, times, statistics,
// references and texts), which the function picker shows beside the evaluator's.
class CCalcFunctionArray;

// Appends the 33 entries, in their fixed order, to the catalogue. The application calls it once
// at start; tests and benchmarks that need the full catalogue call it themselves.
void AddProgramCalcFunctions(CCalcFunctionArray& catalogue);
