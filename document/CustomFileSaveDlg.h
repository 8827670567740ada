#pragma once
// CCustomFileSaveDlg: the save dialog of card files: the program's file dialog with the extra
// area 151, whose check box "設定ファイル(.qcv)も保存(&S)" is the save-settings flag (set
// before the dialog runs, read after). Choosing another file type gives the typed name the
// type's extension.
#include <functional>

#include "FileDialogEx.h"

class CCustomFileSaveDlg : public CFileDialogEx {
    DECLARE_DYNAMIC(CCustomFileSaveDlg)
public:
    CCustomFileSaveDlg(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr,
                       LPCTSTR lpszFileName = nullptr,
                       DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       LPCTSTR lpszFilter = nullptr, CWnd* pParentWnd = nullptr);

    int m_nSaveSettings = 0;
    // When set, an accepted name for which it gives true is refused at once (it tells the user
    // why), before the overwrite question.
    std::function<bool(const CString& path)> m_refuseName;

    // The name with the extension of file type index (1-based): its own extension (from the
    // last '.') removed, then 1 the default extension, 2 to 7 ".qcsv", ".csv", ".tsv", ".txt",
    // ".txt", ".xml"; 8 on (JSON and the user-defined formats) nothing.
    static CString NameForType(const CString& name, int index, const CString& defaultExt);

    BOOL OnInitDialog() override;
    void OnTypeChange() override;
    BOOL RefusesName(const CString& path) override;
    void OnSaveSettingsClicked();

protected:
    // The check box's state when the dialog is accepted.
    void Collect(QDialog* dialog) override;

public:

    DECLARE_MESSAGE_MAP()
};
