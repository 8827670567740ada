#pragma once
// For its lifetime, the widget that has the focus keeps it as far as its window knows: a question
// the layer asks while text is on its way into an edit takes the focus away and gives it back,
// and neither reaches the window (an in-place editor would end its edit). A menu does the same
// without a hold (its popup, or its bar taking the keys after Alt or Escape): on Windows the focus
// stays in the control while a menu is open, so the control's return is no new focus (which would
// set the input method anew, over what the user had turned it to). Should the focus go on
// elsewhere instead of coming back, the window hears then that it lost it.
class QEvent;
class QObject;
class WndState;

class FocusHold {
public:
    FocusHold();
    ~FocusHold();
    FocusHold(const FocusHold&) = delete;
    FocusHold& operator=(const FocusHold&) = delete;

    // A focus change of a window's widget (gained or lost) that a hold or a menu keeps from the
    // window: the widget alone takes the event. True when it was one; the window's event filter
    // asks first.
    static bool Keeps(WndState* st, QObject* o, QEvent* e, bool gained);

private:
    bool m_outer = false;
};
