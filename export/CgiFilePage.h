#pragma once
// CCgiFilePage: the files of the search CGI (dialog 1547, "ファイル"): the form page, the CGI,
// the card file as the CGI sees it, and the form page's template, each but the card file with
// a browse button.
#include "PropertyPage.h"

class CCgiFilePage : public CPropertyPage {
    DECLARE_DYNAMIC(CCgiFilePage)
public:
    enum { kHtmlFile = 1001, kBrowseHtml = 1002, kCgiFile = 1003, kBrowseCgi = 1004, kCsvFile = 1005,
           kTemplate = 1006, kBrowseTemplate = 1007 };

    CCgiFilePage() : CPropertyPage(1547) {}

    CString m_strHtmlFile;
    CString m_strCgiFile;
    CString m_strCsvFile;
    CString m_strTemplate;

    void DoDataExchange(CDataExchange* pDX) override;
    void OnBrowseHtml();
    void OnBrowseCgi();
    void OnBrowseTemplate();
    void OnHelp();

private:
    // Takes the fields, runs the file dialog and puts its full path into the field.
    void Browse(CString& field, BOOL open, LPCTSTR ext, LPCTSTR name, LPCTSTR filter, const char* titleUtf8);

    DECLARE_MESSAGE_MAP()
};
