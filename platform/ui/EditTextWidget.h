#pragma once
#include <QPlainTextEdit>
#include <optional>

#include "EditEdge.h"

// A multi-line edit (unwrapped under ES_AUTOHSCROLL) that takes only text code page 932 can
// hold, as the one-line edit does; a paste or drop with no text changes nothing. Its first line
// shown is always one of its text's, as on Windows: the toolkit lets an edit lower than a line
// scroll one line past its last (a drag passing over it does), and keeps that top line for the
// next text set, which is then in the edit but drawn nowhere.
//
// A drag of its selected text ends the press that started it: the drag takes the button's
// release, which the toolkit's edit then never sees, so it would go on autoscrolling from the
// move that left its box and start a second drag from that autoscroll, waiting for a release
// that already came. The edit is given the release when the drag returns, and no move starts
// anything until the next press.
class EditTextWidget : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit EditTextWidget(QWidget* parent);
    // Draws this edge in place of the toolkit's frame (edits made at run time).
    void SetEdge(EditEdge edge);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void dropEvent(QDropEvent* e) override;
    bool event(QEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void timerEvent(QTimerEvent* e) override;

private:
    // Ends the press as its release would, the caret and selection left as the drag left them.
    void EndPressAfterDrag();
    // Back to the last line when the first line shown lies past it.
    void KeepTopLineInText();

    std::optional<EditEdge> m_edge;  // none: the toolkit's own frame
    // A drag of this press has ended: moves with the button claimed held start nothing.
    bool m_pressSpent = false;
    // A move was let go while the press was spent: the autoscroll that sent it is stopped.
    bool m_stopAutoScroll = false;
};
