#pragma once
// The window of a dialog. Escape, Enter and the close box go to the dialog object's own
// handling (its pre-translation and WM_CLOSE), not to the toolkit's dialog logic.
#include <QDialog>

class DialogWidget : public QDialog {
    Q_OBJECT
public:
    explicit DialogWidget(QWidget* parent) : QDialog(parent) {}
    void reject() override {}

protected:
    void keyPressEvent(QKeyEvent* e) override;
};
