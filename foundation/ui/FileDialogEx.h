#pragma once
// The program's file open and save dialog. The toolkit's dialog always shows its places (the
// side bar), so nothing here depends on a system version.
#include "FileDialog.h"

class CFileDialogEx : public CFileDialog {
    DECLARE_DYNAMIC(CFileDialogEx)
public:
    CFileDialogEx(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr,
                  LPCTSTR lpszFileName = nullptr,
                  DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                  LPCTSTR lpszFilter = nullptr, CWnd* pParentWnd = nullptr)
        : CFileDialog(bOpenFileDialog, lpszDefExt, lpszFileName, dwFlags, lpszFilter, pParentWnd) {}

    // IDOK when a file was chosen, IDCANCEL (2) when the dialog was cancelled or failed.
    INT_PTR DoModal() override;
    static BOOL IsPlacesBarSupported() { return TRUE; }
};
