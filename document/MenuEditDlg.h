#pragma once
// CMenuEditDlg: one external program (dialog 119, "修正"): its title and command line, with
// buttons that put in a program file, an item reference or the current-item reference. Both
// edits paste through the Unicode clipboard.
#include "Dialog.h"
#include "UniEdit.h"

class CQueltData;

class CMenuEditDlg : public CDialog {
    DECLARE_DYNAMIC(CMenuEditDlg)
public:
    explicit CMenuEditDlg(CWnd* pParent = nullptr) : CDialog(119, pParent) {}

    static constexpr int kTitle = 1010;
    static constexpr int kCommand = 1011;
    static constexpr int kFile = 1012;
    static constexpr int kItem = 1013;
    static constexpr int kCurrent = 1014;

    CString m_strTitle;
    CString m_strCommand;
    CQueltData* m_pData = nullptr;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // Refuses an empty title, then an empty command line.
    void OnOK() override;
    // A program file: its path (quoted when it holds a blank) replaces the command's selection.
    void OnFile();
    // "%[name]" of the chosen item, appended after one blank.
    void OnItem();
    // "%[]", appended the same way.
    void OnCurrentItem();

private:
    void AppendReference(const CString& reference);

    CUniEdit m_titleEdit;
    CUniEdit m_commandEdit;

    DECLARE_MESSAGE_MAP()
};
