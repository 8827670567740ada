#pragma once
// DocumentSubWindow: the toolkit's sub-window of a document window.
//
// It can be restored from maximised with the focus where it was: the toolkit hides the window
// for a moment as it restores it, and a hidden window gives the focus on to the next control in
// it (the caret would leave its value for the next one, which would take the keys typed next,
// its input method set for it).
//
// A right click on its title bar or frame opens its own menu (元に戻す, 移動, サイズ, 最小化,
// 最大化, 閉じる) and nothing else: the click does not go on to the main window behind it.
#include <QMdiSubWindow>

class DocumentSubWindow : public QMdiSubWindow {
public:
    DocumentSubWindow();

    void ShowNormalKeepingFocus();

protected:
    bool focusNextPrevChild(bool next) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    // A right-button event on the title bar or the frame, which the window keeps to itself.
    bool OnFrame(const QMouseEvent* e) const;

    bool m_keepFocus = false;
};
