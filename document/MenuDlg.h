#pragma once
// CMenuDlg: the list of external programs (dialog 111, "外部プログラム"): run, save, add,
// delete, edit, move up and down. Opening reloads the list from the profile (section
// DirMenu); 保存 writes it back, and so does 実行 before it hands back the chosen command line.
#include "Dialog.h"

class CHaskoMenuArray;
class CQueltData;

class CMenuDlg : public CDialog {
    DECLARE_DYNAMIC(CMenuDlg)
public:
    explicit CMenuDlg(CWnd* pParent = nullptr) : CDialog(111, pParent) {}

    static constexpr int kList = 1000;
    static constexpr int kSave = 1001;
    static constexpr int kAdd = 1002;
    static constexpr int kDelete = 1003;
    static constexpr int kEdit = 1004;
    static constexpr int kUp = 1005;
    static constexpr int kDown = 1006;

    CHaskoMenuArray* m_pMenuArray = nullptr;
    CQueltData* m_pData = nullptr;  // for the item names of the edit dialog
    CString m_strCommand;           // the chosen command line, after IDOK

    BOOL OnInitDialog() override;
    // With an entry chosen: saves the list, takes its command line, closes; else nothing.
    void OnOK() override;
    void OnSave();
    void OnAdd();
    void OnDelete();
    void OnEdit();
    void OnUp();
    void OnDown();

private:
    void Refill(int select);
    int Selection() const;
    void Move(int by);

    DECLARE_MESSAGE_MAP()
};
