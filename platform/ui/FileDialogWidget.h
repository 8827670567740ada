#pragma once
// The toolkit's file dialog, with the layer deciding what an accepted name is (extension,
// existence, overwrite question) before it closes.
#include <QFileDialog>

class CFileDialog;

class FileDialogWidget : public QFileDialog {
public:
    FileDialogWidget(QWidget* parent, CFileDialog* owner) : QFileDialog(parent), m_owner(owner) {}
    void accept() override;

private:
    CFileDialog* m_owner;
};
