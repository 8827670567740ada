#pragma once
// CHtmlFilePage: the files of the HTML export (dialog 1553, "ファイル"): output file, title,
// description, return address, the two templates and whether the page is opened after saving.
// Loaded from the file's settings when made; OK stores them (a bare output file name first asks
// for its folder). A page never shown stores nothing.
#include "PropertyPage.h"

class CQueltProperty;

class CHtmlFilePage : public CPropertyPage {
    DECLARE_DYNAMIC(CHtmlFilePage)
public:
    // docPath: the card file's path, for an output name when none is set (may be empty).
    CHtmlFilePage(CQueltProperty* settings, const CString& docPath);

    int m_bPreview = 1;
    CString m_strTitle;
    CString m_strFile;
    CString m_strCardTemplate;
    CString m_strListTemplate;
    CString m_strReturn;
    CString m_strText;

    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnBrowseFile();
    void OnBrowseListTemplate();
    void OnBrowseCardTemplate();
    void OnHelp();

private:
    // A file dialog over one edit; the chosen path replaces its text.
    void Browse(int editId, BOOL open, LPCTSTR fileName, LPCTSTR filter, const char* titleUtf8);

    CQueltProperty* m_pSettings;

    DECLARE_MESSAGE_MAP()
};
