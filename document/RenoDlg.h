#pragma once
// CRenoDlg: the serial numbers of an item (dialog 137, "連番"): the item, the first number, the
// increment, the width, the words before and after, space padding and full-width digits. The
// values start from the profile section RenoDlg and go back to it on OK; the text of each
// number is made here.
#include "Dialog.h"

class CItemCard;

class CRenoDlg : public CDialog {
    DECLARE_DYNAMIC(CRenoDlg)
public:
    // Reads the values of the profile section RenoDlg.
    explicit CRenoDlg(CWnd* pParent = nullptr);

    enum : int {
        kItemList = 1000,
        kStart = 1001,
        kPlus = 1002,
        kWidth = 1003,
        kBefore = 1004,
        kAfter = 1005,
        kZeroSup = 1006,
        kZen = 1007,
    };
    // The widest field a number may be printed in (either way: a negative width pads on the right).
    static constexpr int kMaxWidth = 100;

    const CItemCard* m_pHeader = nullptr;  // the item names
    int m_nItem = 0;                       // in: selected at opening; out: chosen (-1 none)
    int m_nStart = 1;
    int m_nPlus = 1;
    CString m_strWidth;
    CString m_strBefore;
    CString m_strAfter;
    int m_nZeroSup = 0;
    int m_nZen = 0;

    // The value of the card at a display index: the word before, the number start + index *
    // increment (64-bit: no overflow), the word after. The number is printed with "%d" when the
    // width is empty, else in a field of the width (read as atoi reads) padded with zeros, or with
    // spaces when asked; full-width when asked.
    CString SerialText(int displayIndex) const;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // Refuses a width beyond 100 ("桁数が多すぎます"); otherwise writes the profile values.
    void OnOK() override;
    void OnChangeWidth();

private:
    void EnableZeroSup();

    DECLARE_MESSAGE_MAP()
};
