#pragma once
// CRoutineOpen: held while the one routine that decides names (CReadOpen's open, CFile's open,
// save and close) opens files, so that the test build's record of opens, which sees every open
// of a name the program makes, tells the routine's own from an open made around it. The depth
// is per thread; the record reads it through quelt_routine_open_depth.
class CRoutineOpen {
public:
    CRoutineOpen();
    ~CRoutineOpen();
    CRoutineOpen(const CRoutineOpen&) = delete;
    CRoutineOpen& operator=(const CRoutineOpen&) = delete;
};

extern "C" int quelt_routine_open_depth();
