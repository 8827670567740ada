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
// A right click on its title bar or frame opens its own menu (元に戻す, 移動, サイズ, 最小化,
// 最大化, 閉じる) and nothing else: the click does not go on to the main window behind it.
#include <QMdiSubWindow>
#include <QPointer>

class DocumentSubWindow : public QMdiSubWindow {
public:
    DocumentSubWindow();
    ~DocumentSubWindow() override;

protected:
    bool focusNextPrevChild(bool next) override;
    void changeEvent(QEvent* e) override;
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
    // The caret's place and selection in the kept control, taken now.
    void TakeCaret();
    // The caret given back to the kept control when it has the focus.
    void GiveCaretBack();
    // A right-button event on the title bar or the frame, which the window keeps to itself.
    bool OnFrame(const QMouseEvent* e) const;
    bool Steady() const { return m_changing == 0 && isVisible(); }

    CaretWatch m_watch{this};
    QPointer<QWidget> m_control;
    int m_anchor = -1;    // where the selection starts from; -1: nothing kept
    int m_position = -1;  // where the caret is
    int m_changing = 0;   // depth of state changes under way
};
