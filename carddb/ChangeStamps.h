#pragma once
// Change stamps of the card data, for the formula engine's caches. Every change of a stored
// value, of the cards or of their order moves a stamp to the next value of one process-wide
// counter; a cache remembers the counter when it was filled and stays good while no stamp it
// depends on has moved past it.
//
// Cards do not know the card data they belong to, so changes made through the cards themselves
// are counted per item index for the whole process (a change of item 3 in any file moves the
// stamp of item 3). The formula engine's own stores are counted per card data instead (see
// CQueltCalcState): it stores while ValueNotesSuppressed is in scope.
#include <cstdint>

namespace change_stamps {

// The next value of the counter (every call gives a larger one).
std::uint64_t Next();
// The counter's current value.
std::uint64_t Current();

// A stored value of item 'item' changed (a store of the same text is no change). Indexes at or
// beyond the most items count as a change of the cards.
void NoteValueChanged(int item);
// Cards were added, removed, moved, shown or hidden, or their values rebuilt as a whole.
void NoteStructureChanged();

std::uint64_t ValueStamp(int item);
std::uint64_t StructureStamp();

// While one of these is alive, NoteValueChanged does nothing on its thread.
class ValueNotesSuppressed {
public:
    ValueNotesSuppressed();
    ~ValueNotesSuppressed();
    ValueNotesSuppressed(const ValueNotesSuppressed&) = delete;
    ValueNotesSuppressed& operator=(const ValueNotesSuppressed&) = delete;
};

}  // namespace change_stamps
