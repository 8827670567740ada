#pragma once
// CSelectDlg: the filter and extract condition (dialog 1537, "カードの絞り込み"). Its condition
// record comes in and goes out; the filter method and mark mode go out beside it. The value
// combo offers the item's values (in display order, or sorted without repeats). With a caption
// the dialog serves extraction: the caption is its title and 項目の選択 edits the keep list.
#include <string_view>
#include <vector>

#include "QueltSelect.h"
#include "SearchBaseDlg.h"
#include "Separator.h"

class CSelectDlg : public CSearchBaseDlg {
    DECLARE_DYNAMIC(CSelectDlg)
public:
    enum : int {
        kItemSelect = 3,
        kValueCombo = 138,
        kMethodAll = 159,
        kMethodOr = 160,
        kMethodAnd = 163,
        kNotSame = 199,
        kSeparator = 228,
        kOrderCombo = 311,
    };

    explicit CSelectDlg(CWnd* pParent = nullptr) : CSearchBaseDlg(1537, pParent) {}

    // In and out: the condition (items, type, text, the four boxes). Its defaults are those of
    // a new record (the profile's search settings).
    CQueltSelect m_select;
    // In: the caption for extraction (empty: filtering), the keep list of items it fills and
    // edits (one entry per item, 1 = kept), the first text of the value combo.
    CString m_strCaption;
    CUIntArray* m_pKeep = nullptr;
    CString m_strFirstText;
    // Out: the filter method (0 all cards, 1 narrow, 2 add) and the mark mode.
    int m_nMethod = 0;
    int m_nMark = 0;

    // The value list of an item: with distinct off, its value on every displayed card in display
    // order; with distinct on, the values of the displayed cards (method 1) or of all cards in
    // file order (else), sorted by the card data's fold word, ascending or descending, equal
    // neighbours once. The texts are the cards' own, valid while the cards are unchanged.
    static std::vector<std::string_view> BuildValueList(const CQueltData& data, int item,
                                                        BOOL distinct, int method, BOOL descending);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    // The value list refilled: when the value combo drops down (with SelectSet on) and when 199
    // is clicked.
    void OnValueDropDown();
    void FillValueList();
    void OnItemSelect();
    void OnInitAllClicked();

private:
    int DateTextId() const override { return kValueCombo; }
    int CheckedMethod();

    int m_nNotSame = 1;
    int m_nSort = 0;
    CSeparator m_separator;

    DECLARE_MESSAGE_MAP()
};
