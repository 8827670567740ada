#pragma once
// A one-line edit that takes only text code page 932 can hold: typed and committed text takes
// the look-alikes, and what is still left goes in as '?' only when the user agrees; a paste
// with no text changes nothing. With the number style it takes digits only.
#include <QLineEdit>
#include <optional>

#include "EditEdge.h"

class QComboBox;

class EditLineWidget : public QLineEdit {
    Q_OBJECT
public:
    explicit EditLineWidget(QWidget* parent);
    // Draws this edge in place of the toolkit's frame (edits made at run time).
    void SetEdge(EditEdge edge);
    // Makes the edit at least wide enough to show this text whole, in its own font and frame.
    void FitText(const QString& sample);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    std::optional<EditEdge> m_edge;  // none: the toolkit's own frame
};

// An editable combo box takes such an edit in place of the toolkit's own.
void UseEditLineWidget(QComboBox* combo);
