/*
 * Keeps one change and whether later edits of the same kind may still join it. Record either
 * extends that change or replaces it. Undo swaps its two texts so that it holds the way back.
 */
#include "EditUndo.h"

#include <utility>

void EditUndo::Record(const Change& c, Kind kind) {
    if (c.removed.isEmpty() && c.inserted.isEmpty()) return;
    if (m_has && m_open && kind == m_kind) {
        // Typing goes on where the typed run ends.
        if (kind == Kind::Typing && c.removed.isEmpty() && c.pos == m_last.pos + m_last.inserted.size()) {
            m_last.inserted += c.inserted;
            return;
        }
        if (kind == Kind::Deletion && c.inserted.isEmpty() && m_last.inserted.isEmpty()) {
            // Delete takes the characters after the run's place, Backspace those before it.
            if (c.pos == m_last.pos) {
                m_last.removed += c.removed;
                return;
            }
            // Example: Backspace removed "x" at 5; removing "w" at 4 ends at 5, so the run becomes
            // "wx" at 4.
            if (c.pos + c.removed.size() == m_last.pos) {
                m_last.removed.prepend(c.removed);
                m_last.pos = c.pos;
                return;
            }
        }
    }
    m_has = true;
    m_kind = kind;
    m_open = kind != Kind::Whole;
    m_last = c;
}

void EditUndo::Empty() {
    m_has = false;
    m_open = false;
    m_last = Change{};
}

EditUndo::Change EditUndo::Undo() {
    std::swap(m_last.removed, m_last.inserted);
    m_open = false;
    m_kind = Kind::Whole;
    return m_last;
}
