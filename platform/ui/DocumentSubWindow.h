#pragma once
// DocumentSubWindow: the toolkit's sub-window of a document window, which keeps the window's
// keyboard through every change of its state and every activation, whoever makes it (keys,
// menus, the window list, a click, the window manager, the main window minimised and restored):
// the control that had the focus in it, and the caret's place and selection there.
//
// The toolkit hides a sub-window for a moment as it maximises or restores it (and restores the
// window that was maximised when another one comes forward), and a hidden window gives the
// focus on to its next control: the caret would leave its value for the next one, which would
// take the keys typed next with its own input-method setting. A window relaid out for its new
// size may write its values anew, which puts the caret at their start. So the window holds its
// focus while it is hidden or changing state, keeps the caret of its control as the control
// loses the focus or the window changes state, and gives it back when the focus comes back into
// the window, or the change is over.
//
// The toolkit also gives a sub-window that becomes active, ends a change of state, or itself
// takes the focus (the press of a click on its title bar or frame, before the click maximises
// it, say) the focus it remembered when the window was last left, which may be long out of date
// (a click into the window since does not update it), even while another window is becoming
// the active one. So a change of state ends with the focus where it was as the change began, a
// window made active gives it to its kept control, unless the program gave it to another control
// there, and a window given the focus itself gives it to its kept control.
//
// A control of the window that hides while it holds the main window's focus (the list's cell
// editor ends its edit as the keyboard goes to another program) gives the focus to its nearest
// parent in the window, as on Windows, whatever has the keyboard at that moment: the toolkit
// would give it to the next control in the main window's chain, which may be in another
// document window, and bring that window to the front with it when the main window is active
// again. The main window gives the focus back to the document window that was active.
//
// A right click on its title bar or frame opens its own menu (元に戻す, 移動, サイズ, 最小化,
// 最大化, 閉じる) and nothing else: the click does not go on to the main window behind it.
#include <QMdiSubWindow>
#include <QPointer>
#include <QWindow>

class DocumentSubWindow : public QMdiSubWindow {
public:
    DocumentSubWindow();
    ~DocumentSubWindow() override;

    // The window became the active one, and the program has had its say on the focus in it:
    // the kept control gets the focus, unless the program gave it to another control there.
    void Activated();

protected:
    bool focusNextPrevChild(bool next) override;
    void changeEvent(QEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    // Takes the caret as the kept control loses the focus.
    class CaretWatch : public QObject {
    public:
        explicit CaretWatch(DocumentSubWindow* window) : m_window(window) {}
        bool eventFilter(QObject* o, QEvent* e) override;

    private:
        DocumentSubWindow* m_window;
    };

    // A focus change anywhere in the application: a control of this window that takes the focus
    // while the window is steady is the one it keeps.
    void FocusChanged(QWidget* old, QWidget* now);
    void Keep(QWidget* control);
    // The kept control hid: when it holds the main window's focus, its nearest parent in the
    // window that can take the focus takes it.
    void ControlHidden();
    // The caret's place and selection in the kept control, taken now.
    void TakeCaret();
    // The caret given back to the kept control when it has the focus.
    void GiveCaretBack();
    // A right-button event on the title bar or the frame, which the window keeps to itself.
    bool OnFrame(const QMouseEvent* e) const;
    bool Steady() const { return m_changing == 0 && isVisible(); }
    // The widget that has the focus in the main window, or will have it when that is active.
    QWidget* WindowFocus() const;
    // The kept control, if it can take the focus now.
    QWidget* Usable() const;
    // The main window's focus moved (also while that is not active): a choice of the toolkit's
    // during an activation is put right.
    void FocusObjectChanged();

    CaretWatch m_watch{this};
    QPointer<QWidget> m_control;
    int m_anchor = -1;    // where the selection starts from; -1: nothing kept
    int m_position = -1;  // where the caret is
    int m_changing = 0;   // depth of state changes under way
    // While the toolkit chooses the focus for the window it has just made active: the control
    // that is to have it.
    QPointer<QWidget> m_settled;
    QPointer<QWindow> m_watched;  // the main window, whose focus is watched
};
