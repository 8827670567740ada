#pragma once
// CFilePropDlg: the properties of a card file as a whole (dialog 150): title, author, the card
// form's background colour, the first line as item names, the first view, the encoding, the line
// breaks in values, the XSL style sheet and the passwords; and the desktop's view of the file and
// its folder. The dialog works on the copies the caller puts in and reads back after OK; it
// stores nothing itself.
#include "Dialog.h"

class CFilePropDlg : public CDialog {
    DECLARE_DYNAMIC(CFilePropDlg)
public:
    explicit CFilePropDlg(CWnd* pParent = nullptr) : CDialog(150, pParent) {}

    // The controls.
    enum : int {
        kAuthorEdit = 105,
        kFilePropertiesButton = 132,
        kBackColorButton = 168,
        kFirstLineCheck = 179,
        kTitleEdit = 188,
        kFirstViewCombo = 249,
        kXslButton = 289,
        kXslEdit = 290,
        kEncodingCombo = 301,
        kMsCsvCheck = 312,
        kPathText = 374,
        kPasswordButton = 376,
        kOpenFolderButton = 395,
    };

    COLORREF m_crBack = 0;
    CString m_strPath;  // empty for a file never saved
    CString m_strReadDigest;
    CString m_strWriteDigest;
    CString m_strAuthor;
    CString m_strTitle;
    int m_nFirstLine = 0;
    int m_nFirstView = -1;  // a value outside the list shows no choice and comes back as -1
    CString m_strXslFile;
    int m_nEncoding = -1;  // likewise
    int m_nMsCsvFormat = 0;
    CString m_strShownPath;

    // The link to a chosen style sheet from the card file's folder: relative, with '/'
    // separators, and with the characters that would change what an address means (a blank,
    // '"', '#', '%', '?', '\') percent-encoded.
    static CString XslLinkFor(const CString& cardFilePath, const CString& chosenPath);
    // What our own box tells of a file when no file manager shows its properties (its time in
    // the desktop's zone, as the file dialogs show it).
    static CString DescribeFile(const CString& path);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnBackColor();
    void OnXslFile();
    void OnFileProperties();
    void OnPasswords();
    void OnOpenFolder();

    DECLARE_MESSAGE_MAP()
};
