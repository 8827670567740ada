/*
 * Keeps a per-thread count of live CRoutineOpen objects, readable from C.
 */
#include "RoutineOpen.h"

namespace {
thread_local int t_depth = 0;
}  // namespace

CRoutineOpen::CRoutineOpen() { ++t_depth; }

CRoutineOpen::~CRoutineOpen() { --t_depth; }

extern "C" int quelt_routine_open_depth() { return t_depth; }
