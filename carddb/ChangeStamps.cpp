/*
 * Keeps one process-wide counter and the stamps set from it: one per item index below
 * Quelt::kMaxValues, plus a structure stamp. Value notes are dropped on a thread while a
 * ValueNotesSuppressed lives there.
 */
#include "ChangeStamps.h"

#include "Quelt.h"

namespace change_stamps {

namespace {

std::uint64_t g_counter = 1;
std::uint64_t g_structure = 1;
std::uint64_t g_values[Quelt::kMaxValues] = {};
thread_local int g_suppressed = 0;  // the threads of a recalculation store on their own

}  // namespace

std::uint64_t Next() { return ++g_counter; }
std::uint64_t Current() { return g_counter; }

void NoteValueChanged(int item) {
    if (g_suppressed) return;
    // Out-of-range items move the structure stamp, which ValueStamp also returns for them, so
    // their caches still see the change.
    if (item < 0 || item >= Quelt::kMaxValues) {
        NoteStructureChanged();
        return;
    }
    g_values[item] = Next();
}

void NoteStructureChanged() { g_structure = Next(); }

std::uint64_t ValueStamp(int item) {
    if (item < 0 || item >= Quelt::kMaxValues) return g_structure;
    return g_values[item];
}

std::uint64_t StructureStamp() { return g_structure; }

ValueNotesSuppressed::ValueNotesSuppressed() { ++g_suppressed; }
ValueNotesSuppressed::~ValueNotesSuppressed() { --g_suppressed; }

}  // namespace change_stamps
