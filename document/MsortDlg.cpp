/*
 * Builds m_keys one key at a time from the chosen item line and the mode radio, and mirrors each
 * key as a line of the key list.
 */
#include "MsortDlg.h"

#include "Codec932.h"
#include "InputDlg.h"
#include "ListBox.h"

IMPLEMENT_DYNAMIC(CMsortDlg, CSortBaseDlg)

BEGIN_MESSAGE_MAP(CMsortDlg, CSortBaseDlg)
ON_BN_CLICKED(kAdd, OnAdd)
ON_LBN_DBLCLK(kItemList, OnAdd)
ON_BN_CLICKED(kSaveSet, OnSaveSet)
END_MESSAGE_MAP()

CString CMsortDlg::ModeText(int mode) {
    switch (mode) {
        case 0:
            return SJ(" 文字（昇順）");
        case 1:
            return SJ(" 数字（昇順）");
        case 2:
            return SJ(" 文字（降順）");
        case 3:
            return SJ(" 数字（降順）");
        default:
            return CString();
    }
}

BOOL CMsortDlg::OnInitDialog() {
    // Set before the base OnInitDialog, so its data exchange ticks the first mode.
    m_nRadio = 0;
    CSortBaseDlg::OnInitDialog();
    CenterWindow();
    FillItemList(0);
    return TRUE;
}

void CMsortDlg::OnAdd() {
    const int line = ItemList()->GetCurSel();
    if (line < 0 || !UpdateData(TRUE)) return;
    // A radio value below zero, with no mode chosen, counts as mode 0.
    const int mode = m_nRadio < 0 ? 0 : m_nRadio;
    m_keys.Add(new CQueltSort(line, mode));
    CString text;
    ItemList()->GetText(line, text);
    // Lines past the item count are shown without a mode text.
    if (line < ItemCount()) text += ModeText(mode);
    static_cast<CListBox*>(GetDlgItem(kKeyList))->AddString(text);
}

void CMsortDlg::OnSaveSet() {
    CInputDlg input(this);
    input.SetPrompt(SJ("現在の設定条件に付ける名前を入力してください"));
    if (input.DoModal() != IDOK) return;
    // The name goes to the owner as typed, even when empty; the dialog stays open.
    if (m_saveSet) m_saveSet(input.m_strText, m_keys);
}
