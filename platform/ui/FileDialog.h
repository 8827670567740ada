#pragma once
// CFileDialog: the open and save dialog. The filter text is "desc|pat;pat|...||"; the filter
// index counts from 1 in and out (0, as made: the first type; in a save dialog, the proposed
// name's type); in a save dialog with a default extension, a new name typed
// without extension gets the chosen filter's (or the default extension). An extra area (a dialog layout) can sit below the file name, and
// OnTypeChange hears of a change of file type (it may rewrite the name).
#include "Collections.h"
#include "CommonDialog.h"

constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_CREATEPROMPT = 0x00002000;
constexpr DWORD OFN_EXPLORER = 0x00080000;
constexpr DWORD OFN_ENABLESIZING = 0x00800000;

struct OPENFILENAME {
    DWORD lStructSize;
    HWND hwndOwner;
    LPCTSTR lpstrFilter;  // "desc\0pat\0...\0\0", as the class library makes it
    DWORD nFilterIndex;
    LPTSTR lpstrFile;
    DWORD nMaxFile;
    LPCTSTR lpstrInitialDir;
    LPCTSTR lpstrTitle;
    DWORD Flags;
    LPCTSTR lpstrDefExt;
};

class QFileDialog;

class CFileDialog : public CCommonDialog {
    DECLARE_DYNAMIC(CFileDialog)
public:
    CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr, LPCTSTR lpszFileName = nullptr,
                DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                LPCTSTR lpszFilter = nullptr, CWnd* pParentWnd = nullptr);

    OPENFILENAME m_ofn{};
    BOOL m_bOpenFileDialog;

    INT_PTR DoModal() override;
    CString GetPathName() const;
    CString GetFileName() const;
    CString GetFileExt() const;
    CString GetFileTitle() const;
    CString GetFolderPath() const;
    POSITION GetStartPosition() const;
    CString GetNextPathName(POSITION& pos) const;

    // The extra area: the controls of a layout, below the file name, addressed by their ids.
    void SetTemplate(UINT nIDTemplate) { m_extraTemplate = nIDTemplate; }
    // The text of the file-name field while the dialog is open.
    CString GetFileNameText() const;
    void SetFileNameText(LPCTSTR lpszName);
    // A change of the file type; m_ofn.nFilterIndex already names the new one.
    virtual void OnTypeChange();
    // Each name the user accepts, before the overwrite question: TRUE refuses it (the override
    // says why) and keeps the dialog open.
    virtual BOOL RefusesName(const CString& path) { return FALSE; }
    // Chooses a file type by its 1-based index while the dialog is open.
    void SelectFilterIndex(int nIndex);

    // The filters as pairs of description and patterns.
    struct Filter {
        CString description;
        CString patterns;  // "*.csv;*.qcsv"
    };
    const std::vector<Filter>& Filters() const { return m_filters; }
    // The 1-based index of the type that takes a file's name (its extension, without regard to
    // case); 0 when none does.
    int FilterIndexOfName(const CString& path) const;

protected:
    // The file-name field has the focus, its text selected, so that typing replaces the name
    // and Enter saves or opens; FALSE: the focus is set.
    BOOL OnInitDialog() override;
    QFileDialog* Dialog() const;
    // The 1-based index of the type the dialog shows now.
    int ChosenFilterIndex() const;
    // Decides the chosen names when the user accepts; FALSE keeps the dialog open.
    BOOL AcceptNames(const QStringList& files);

    std::vector<Filter> m_filters;
    std::string m_filterBytes;
    CString m_defExt;
    CString m_initialName;
    CString m_title;
    CStringArray m_paths;
    UINT m_extraTemplate = 0;
    char m_szFileName[MAX_PATH * 4] = {};
    friend class FileDialogWidget;
};
