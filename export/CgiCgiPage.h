#pragma once
// CCgiCgiPage: the program's own settings (dialog 1549, "CGI"): interpreter, folder, return
// address, style sheet, card view, the server's templates, hits per page, Japanese conversion,
// credit line, UTF-8, one-word search and the password. Checking UTF-8 turns the conversion off
// (after saying that the card file must be UTF-8 too); choosing a conversion clears UTF-8.
//
// The password field is masked. While a verifier is kept it shows a placeholder: left as it is,
// the verifier stays; emptied, the protection goes; anything else is the new password.
#include "PropertyPage.h"

class CCgiCgiPage : public CPropertyPage {
    DECLARE_DYNAMIC(CCgiCgiPage)
public:
    enum { kPerlPath = 1021, kCgiPath = 1022, kReturn = 1023, kCss = 1024, kCardView = 1025, kNoAll = 1026,
           kCardTemplate = 1027, kListTemplate = 1028, kPageMax = 1029, kJcode = 1030, kQueltLink = 1031,
           kUtf8 = 1032, kKeyword = 1033, kPassword = 1034 };
    static constexpr const char* kPlaceholder = "xxxxxxxxxxx";

    CCgiCgiPage() : CPropertyPage(1549) {}

    CString m_strPerlPath;
    CString m_strCgiPath;
    CString m_strReturn;
    CString m_strCss;
    int m_bCardView = 1;
    int m_bNoAll = 0;
    CString m_strCardTemplate;
    CString m_strListTemplate;
    int m_nPageMax = 0;
    int m_nJcode = 1;
    int m_bQueltLink = 1;
    int m_bUtf8 = 0;
    int m_bKeyword = 0;
    CString m_strPassword;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnUtf8();
    void OnJcodeChange();
    void OnHelp();

    DECLARE_MESSAGE_MAP()
};
