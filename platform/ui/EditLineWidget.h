#pragma once
// A one-line edit that takes only text code page 932 can hold: typed and committed text takes
// the look-alikes, and what is still left goes in as '?' only when the user agrees; a paste
// with no text changes nothing.
#include <QLineEdit>

class QComboBox;

class EditLineWidget : public QLineEdit {
    Q_OBJECT
public:
    explicit EditLineWidget(QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
};

// An editable combo box takes such an edit in place of the toolkit's own.
void UseEditLineWidget(QComboBox* combo);
