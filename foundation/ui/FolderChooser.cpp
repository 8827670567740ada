/*
 * Works out the start folder, runs the folder dialog and stores its choice in m_strPath.
 */
#include "FolderChooser.h"

#include <unistd.h>

#include <string>

#include "Codec932.h"
#include "FolderDialog.h"
#include "Paths.h"

int CFolderChooser::DoModal() {
    const CString title = m_strTitle.IsEmpty() ? CStringFromUtf8("フォルダ選択") : m_strTitle;
    // The start folder is this call's own (no buffer shared between choosers).
    CString start;
    if (m_bStartInCurrentDirectory) {
        std::string cwd(4096, '\0');
        // If the current folder cannot be read, the dialog starts with no folder.
        if (getcwd(cwd.data(), cwd.size())) {
            cwd.resize(std::char_traits<char>::length(cwd.c_str()));
            FromFsPath(cwd, start);
        }
    } else {
        start = m_strPath;
    }
    CFolderDialog dlg(title, start);
    // An empty chosen path counts as cancelled, leaving m_strPath unchanged.
    if (dlg.DoModal() != IDOK || dlg.GetFolderPath().IsEmpty()) return 2;
    m_strPath = dlg.GetFolderPath();
    return 1;
}
