#pragma once
// CDuplicateOtherDlg: the other card file and the items compared (dialog 1599, "他ファイルとの重
// 複カードの絞り込み"). Both combos begin with "（全ての項目）" (whole cards compared), then the
// item names: the other file's, read from that file whenever its path is set (by the browse
// button, or typed and left), and this file's.
// The path and both choices come from the profile section DuplicateOtherDlg and go back there
// at OK; a choice that names no line counts as "（全ての項目）".
#include "Dialog.h"

class CComboBox;
class CItemCard;
class CQueltData;

class CDuplicateOtherDlg : public CDialog {
    DECLARE_DYNAMIC(CDuplicateOtherDlg)
public:
    enum : int { kPath = 1100, kBrowse = 1101, kOtherItems = 1102, kSelfItems = 1103 };

    explicit CDuplicateOtherDlg(CWnd* pParent = nullptr) : CDialog(1599, pParent) {}

    // In: this file's header card.
    const CItemCard* m_pHeader = nullptr;
    // Out: the other file's path and the combo lines chosen (0: all items; n: item n - 1).
    CString m_strPath;
    int m_nItemOther = 0;
    int m_nItemSelf = 0;

    // Reads the other card file as a reference: comma CSV, no lock taken, no notice shown, so
    // the file stays free for whoever writes it. LoadFile's result.
    static int LoadOtherFile(CQueltData& data, const CString& path);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnBrowse();
    void OnPathLeft();

private:
    CComboBox* Combo(int id);
    // "（全ての項目）" and the item names of the header; the line given is selected (0 when it
    // names no line).
    void FillItems(int id, const CItemCard* header, int select);
    // The other file's items from the file at the path (none when it cannot be read).
    void FillOtherItems(const CString& path, int select);
    int Choice(int id);

    // The path whose items the other file's combo shows.
    CString m_strItemsPath;

    DECLARE_MESSAGE_MAP()
};
