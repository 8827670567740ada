/*
 * Runs a folder chooser on the toolkit's non-native file dialog and reads the choice back. DoModal
 * builds the dialog and hands it to RunToolkitDialog, SetFolderText moves it while it is open, and
 * Collect turns the selection into m_chosen.
 */
#include "FolderDialog.h"

#include <QFileDialog>

#include "FileNameIconProvider.h"
#include "Paths.h"
#include "QtText.h"

IMPLEMENT_DYNAMIC(CFolderDialog, CCommonDialog)

INT_PTR CFolderDialog::DoModal() {
    QWidget* owner = OwnerWidget();
    auto* dlg = new QFileDialog(owner);
    dlg->setOption(QFileDialog::DontUseNativeDialog, true);
    dlg->setIconProvider(FileNameIconProvider::Shared());  // no listed file is opened
    dlg->setOption(QFileDialog::ShowDirsOnly, true);
    dlg->setFileMode(QFileDialog::Directory);
    dlg->setWindowTitle(ToWindowText(m_title));
    std::string fs;
    // A start folder that is empty or cannot be encoded leaves the toolkit's default directory.
    if (!m_start.IsEmpty() && ToFsPath(m_start, fs)) dlg->setDirectory(QString::fromStdString(fs));
    const INT_PTR result = RunToolkitDialog(dlg);
    return result;
}

void CFolderDialog::SetFolderText(const CString& folder) {
    auto* dlg = qobject_cast<QFileDialog*>(GetWidget());
    std::string fs;
    if (dlg && ToFsPath(folder, fs)) {
        dlg->setDirectory(QString::fromStdString(fs));
        dlg->selectFile(QString::fromStdString(fs));
    }
}

void CFolderDialog::Collect(QDialog* dialog) {
    auto* dlg = static_cast<QFileDialog*>(dialog);
    const QStringList sel = dlg->selectedFiles();
    // With nothing selected, the directory the dialog shows counts as the chosen one.
    const QString folder = sel.isEmpty() ? dlg->directory().absolutePath() : sel.first();
    CString path;
    // A name FromFsPath cannot convert leaves m_chosen as it was, empty if nothing was chosen
    // before.
    if (FromFsPath(folder.toStdString(), path)) m_chosen = path;
}
