#pragma once
// The program's file open and save dialog. The toolkit's dialog always shows its places (the
// side bar), so nothing here depends on a system version. Every save dialog follows one rule
// for where it opens: in the folder its caller gives, else beside the active card file.
#include "FileDialog.h"

class CFileDialogEx : public CFileDialog {
    DECLARE_DYNAMIC(CFileDialogEx)
public:
    CFileDialogEx(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr,
                  LPCTSTR lpszFileName = nullptr,
                  DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                  LPCTSTR lpszFilter = nullptr, CWnd* pParentWnd = nullptr)
        : CFileDialog(bOpenFileDialog, lpszDefExt, lpszFileName, dwFlags, lpszFilter, pParentWnd) {}

    // IDOK when a file was chosen, IDCANCEL (2) when the dialog was cancelled or failed. A save
    // dialog given no folder (neither as its initial folder nor in its file name) opens in the
    // folder of the active document's file, or in the documents folder when it has none.
    INT_PTR DoModal() override;
    static BOOL IsPlacesBarSupported() { return TRUE; }
};
