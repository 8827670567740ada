#pragma once
#include <QPlainTextEdit>
#include <optional>

#include "EditEdge.h"

// A multi-line edit (unwrapped under ES_AUTOHSCROLL) that takes only text code page 932 can
// hold, as the one-line edit does; a paste or drop with no text changes nothing. Its first line
// shown is always one of its text's, as on Windows: the toolkit lets an edit lower than a line
// scroll one line past its last (a drag passing over it does), and keeps that top line for the
// next text set, which is then in the edit but drawn nowhere.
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

private:
    // Back to the last line when the first line shown lies past it.
    void KeepTopLineInText();

    std::optional<EditEdge> m_edge;  // none: the toolkit's own frame
};
