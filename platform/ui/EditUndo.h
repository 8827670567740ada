#pragma once
// The one level of undo an edit control keeps: its last edit. Characters typed one after the
// other (an input method's commit among them) make one edit until the caret moves or another
// kind of edit begins; Backspace and Delete pressed in a row make one deletion; a paste, a cut
// or a replacement by the program is an edit of its own. Undo takes the last edit back whole,
// and the next undo brings it back again.
#include <QString>

class EditUndo {
public:
    enum class Kind {
        Typing,    // typed or committed text, a line break among it
        Deletion,  // Backspace and Delete
        Whole,     // paste, cut, clear, a replacement by the program: nothing joins it
    };
    // At pos, the text removed was replaced by the text inserted.
    struct Change {
        int pos = 0;
        QString removed;
        QString inserted;
    };

    // An edit made: it joins the open edit when it goes on with it, else it becomes the edit.
    void Record(const Change& change, Kind kind);
    // The caret moved: the next edit starts a new one; the last stays to be undone.
    void Break() { m_open = false; }
    // Nothing to undo (the text was set anew).
    void Empty();
    bool CanUndo() const { return m_has; }
    // The change that takes the last edit back; from then on that change is the last edit, so
    // that the next undo restores what this one took back. Only when CanUndo.
    Change Undo();

private:
    bool m_has = false;
    bool m_open = false;
    Kind m_kind = Kind::Whole;
    Change m_last;
};
