/*
 * Intercepts the toolkit dialog's accept: a selected folder is opened, and otherwise the owning
 * CFileDialog decides whether the chosen names close the dialog.
 */
#include "FileDialogWidget.h"

#include <QFileInfo>

#include "FileDialog.h"

void FileDialogWidget::accept() {
    const QStringList files = selectedFiles();
    if (files.isEmpty()) return;
    if (QFileInfo(files.first()).isDir() && fileMode() != QFileDialog::Directory) {
        QFileDialog::accept();  // into the folder
        return;
    }
    if (m_owner->AcceptNames(files)) QDialog::accept();
}
