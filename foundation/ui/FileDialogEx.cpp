#include "FileDialogEx.h"

#include "Document.h"
#include "FileSystem.h"
#include "FrameWnd.h"
#include "PathUtil.h"
#include "WinApp.h"

IMPLEMENT_DYNAMIC(CFileDialogEx, CFileDialog)

namespace {

// The folder of the card file the user works on (the active document's), or empty when no
// document is active or its file has no folder on this computer.
CString ActiveCardFileFolder() {
    auto* main = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    CDocument* doc = main ? main->GetActiveDocument() : nullptr;
    const CString path = doc ? doc->GetPathName() : CString();
    const int slash = path.ReverseFind('/');
    if (slash < 0) return CString();
    const CString folder = slash == 0 ? CString("/") : path.Left(slash);
    return PathIsDirectory(folder) ? folder : CString();
}

}  // namespace

INT_PTR CFileDialogEx::DoModal() {
    // A save dialog told no folder (none of its own, none in the file name) opens beside the
    // card file, or in the documents folder while the file has none, as 名前を付けて保存 does.
    CString folder;
    const bool folderGiven = (m_ofn.lpstrInitialDir && *m_ofn.lpstrInitialDir) ||
                             CString(m_szFileName).Find('/') >= 0;
    if (!m_bOpenFileDialog && !folderGiven) {
        folder = ActiveCardFileFolder();
        if (folder.IsEmpty()) folder = GetMyDocumentsPath();
        if (!folder.IsEmpty()) m_ofn.lpstrInitialDir = folder;
    }
    const INT_PTR result = CFileDialog::DoModal();
    if (!folder.IsEmpty()) m_ofn.lpstrInitialDir = nullptr;
    return result == IDOK ? IDOK : IDCANCEL;
}
