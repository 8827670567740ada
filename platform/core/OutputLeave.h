#pragma once
// COutputLeave: the user's leave to write values that a file would not hold as they are (card
// values whose reading lost characters go out as '?'). Whoever hands such values on to be written
// holds them (Holding) for as long as they may be written: a document while a command of its own
// or of its views runs, the card data while it saves itself. The save routine (CFile) asks,
// before it makes any file it writes, the question of the values held innermost, so that no
// writer, old or new, writes them unasked. Within one user action (the outermost Action) the same
// values are asked about once, and the answer holds until the action ends, never for a later
// one. A write the user declines throws CUserException before anything is made: the user needs
// no more telling, and the handler that runs the action ends there quietly.
#include <functional>

#include "CString.h"

class COutputLeave {
public:
    // What a write of the values asks: the question (empty: they need no leave), and which values
    // it is about (one question per action for the same).
    struct Values {
        CString about;
        CString question;
    };

    // One user action: answers hold while the outermost lasts.
    class Action {
    public:
        Action();
        ~Action();
        Action(const Action&) = delete;
        Action& operator=(const Action&) = delete;
    };

    // Values that may be written while it lasts; the innermost holding counts. Also an action.
    class Holding : public Action {
    public:
        explicit Holding(Values values);
        ~Holding();

    private:
        Values m_values;
    };

    // For the save routine, before it makes the file to write: asks the question of the values
    // held innermost on this thread (once per action); throws CUserException when the user
    // declines, now or earlier in the action.
    static void Ask(const CString& path);
};

namespace platform_testing {
// Told of each file the save routine was given leave to write values into that needed it; null
// stops it.
void SetOutputLeaveWatcher(std::function<void(const CString& path)> watcher);
}  // namespace platform_testing
