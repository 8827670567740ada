#pragma once
#include <QPlainTextEdit>

// A multi-line edit (unwrapped under ES_AUTOHSCROLL) that takes only text code page 932 can
// hold, as the one-line edit does; a paste or drop with no text changes nothing.
class EditTextWidget : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit EditTextWidget(QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};
