/*
 * Provides the parts that the search-type dialogs share. Static helpers compute the fold word and
 * the input-method rule, tell whether a text is needed, and test whether a pattern compiles. The
 * member functions fill the item list and collect the chosen items, enable the fold boxes by type,
 * and insert a date. They also open or close the input method as a text combo box gains or loses
 * the focus. Subclasses call FillItemList in their initialisation and CollectChosenItems in OnOK.
 */
#include "SearchBaseDlg.h"

#include <vector>

#include "Codec932.h"
#include "ComboBox.h"
#include "DateTimeDlg.h"
#include "Font.h"
#include "HostServices.h"
#include "InputMethod.h"
#include "ListBox.h"
#include "QueltData.h"
#include "QueltDocHost.h"
#include "RegExpDriver.h"

IMPLEMENT_DYNAMIC(CSearchBaseDlg, CDialog)

BEGIN_MESSAGE_MAP(CSearchBaseDlg, CDialog)
ON_BN_CLICKED(kAllItems, OnAllItems)
ON_CBN_SELCHANGE(kTypeCombo, OnTypeChange)
ON_BN_CLICKED(kDateInsert, OnInsertDate)
// The text fields: 138 (filter), 158 (search text), 159 (replacement).
ON_CONTROL_RANGE(CBN_SETFOCUS, 138, 159, OnTextSetFocus)
ON_CONTROL_RANGE(CBN_KILLFOCUS, 138, 159, OnTextKillFocus)
END_MESSAGE_MAP()

CSearchBaseDlg::CSearchBaseDlg(UINT nIDTemplate, CWnd* pParent) : CDialog(nIDTemplate, pParent) {}

int CSearchBaseDlg::FoldWord(int iSearch, int zSearch, int hSearch, int ySearch) {
    // Each bit is set when its box is off. With only case distinguished: 0x01 | 0x04 | 0x08 = 13.
    return (zSearch ? 0 : 0x01) | (iSearch ? 0 : 0x02) | (hSearch ? 0 : 0x04) | (ySearch ? 0 : 0x08);
}

BOOL CSearchBaseDlg::InputMethodOpens(const CQueltData* data, int item, int defaultIme) {
    if (data && item >= 0 && item < data->GetItemCount()) {
        const CItemProperty& prop = data->m_header.GetItemProperty(item);
        // An item with its own setting opens for 1, follows the default for 0, and stays closed
        // for any other value.
        if (prop.m_isProperty) return prop.m_ime == 1 || (prop.m_ime == 0 && defaultIme);
    }
    return defaultIme != 0;
}

BOOL CSearchBaseDlg::NeedsText(int type, int mark) {
    // Example: type 0 with mark 1 needs a text; mark 3, or type 9, does not.
    return mark >= 0 && mark <= 2 && type != 1 && type != 9;
}

CString CSearchBaseDlg::NoTextMessage() {
    return SJ("検索語がありません。データなしを検索する場合には、一致するまたは一致しないを選択してください。");
}

BOOL CSearchBaseDlg::CheckPattern(const CString& pattern) {
    CRegExpDriver driver;
    driver.SetPattern(pattern);
    // Testing the empty string makes the driver compile the pattern. Only InvalidPattern refuses,
    // so a plain non-match passes.
    driver.Test(CString());
    if (driver.GetStatus() != RegExpStatus::InvalidPattern) return TRUE;
    AfxMessageBox(driver.GetErrorText(), MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
}

void CSearchBaseDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    if (!GetDlgItem(kCase)) return;  // the replace dialog has no boxes
    DDX_Check(pDX, kCase, m_nISearch);
    DDX_Check(pDX, kWidth, m_nZSearch);
    DDX_Check(pDX, kKana, m_nHSearch);
    DDX_Check(pDX, kSmallKana, m_nYSearch);
}

CListBox* CSearchBaseDlg::ItemList() { return dynamic_cast<CListBox*>(GetDlgItem(kItemList)); }

CComboBox* CSearchBaseDlg::Combo(int id) { return dynamic_cast<CComboBox*>(GetDlgItem(id)); }

void CSearchBaseDlg::FillItemList(BOOL selectAll) {
    CListBox* list = ItemList();
    if (!list || !m_pData) return;
    const int count = m_pData->GetItemCount();
    list->SetRedraw(FALSE);
    list->ResetContent();
    for (int i = 0; i < count; ++i) list->AddString(m_pData->m_header.GetValue(i));
    // An initial item out of range falls back to the first item.
    const int initial = m_nInitItem >= 0 && m_nInitItem < count ? m_nInitItem : 0;
    if (count > 0) {
        if (selectAll)
            list->SelItemRange(TRUE, 0, count - 1);
        else
            list->SetSel(initial, TRUE);
        // The caret is set in both cases, so TextItem gives the initial item until the user moves
        // it.
        list->SetCaretIndex(initial);
    }
    list->SetRedraw(TRUE);
}

void CSearchBaseDlg::CollectChosenItems() {
    m_Items.RemoveAll();
    CListBox* list = ItemList();
    if (!list) return;
    const int selected = list->GetSelCount();
    if (selected > 0) {
        std::vector<int> lines(static_cast<std::size_t>(selected));
        // The loop is bounded by the count GetSelItems returns, not by the count asked for.
        const int n = list->GetSelItems(selected, lines.data());
        for (int i = 0; i < n; ++i) m_Items.Add(static_cast<UINT>(lines[static_cast<std::size_t>(i)]));
    } else if (list->GetCaretIndex() >= 0) {
        m_Items.Add(static_cast<UINT>(list->GetCaretIndex()));
    }
}

void CSearchBaseDlg::EnableFoldBoxes(int type) {
    // Only letter case applies to a regular expression.
    for (int id : {kWidth, kKana, kSmallKana})
        if (CWnd* box = GetDlgItem(id)) box->EnableWindow(type != kTypeRegExp);
}

int CSearchBaseDlg::TextItem() {
    CListBox* list = ItemList();
    return list ? list->GetCaretIndex() : -1;
}

CString CSearchBaseDlg::TrimmedText(int id) {
    CString text;
    GetDlgItemText(id, text);
    text.Trim();
    return text;
}

void CSearchBaseDlg::OnAllItems() {
    CListBox* list = ItemList();
    if (list && list->GetCount() > 0) list->SelItemRange(TRUE, 0, list->GetCount() - 1);
}

void CSearchBaseDlg::OnTypeChange() {
    CComboBox* combo = Combo(kTypeCombo);
    if (!combo) return;
    int type = combo->GetCurSel();
    if (type == kTypeRegExp && m_pData && !m_pData->m_regExpAvailable) {
        AfxMessageBox(SJ("正規表現が使えません。InternetExplorer5.0以上をインストールしてください。"),
                      MB_OK | MB_ICONEXCLAMATION);
        // A refused regular expression puts the combo back on the previous type, which stays in
        // m_nType.
        combo->SetCurSel(m_nType);
        type = m_nType;
    }
    m_nType = type;
    EnableFoldBoxes(type);
}

void CSearchBaseDlg::OnInsertDate() {
    CDateTimeDlg dlg(this);
    if (dlg.DoModal() != IDOK) return;
    SetDlgItemText(DateTextId(), dlg.m_strText);
}

void CSearchBaseDlg::OnTextSetFocus(UINT id) {
    CWnd* field = GetDlgItem(static_cast<int>(id));
    // The range 138-159 also covers other controls; only combo boxes are handled.
    if (!field || field->GetKind() != WndKind::ComboBox) return;
    const int item = TextItem();
    // When the caret item is out of range, the input method is left as it is.
    if (!m_pData || item < 0 || item >= m_pData->GetItemCount()) return;
    HIMC imc = ImmGetContext(field->m_hWnd);
    if (!imc) return;
    LOGFONT font{};
    // The composition window uses the dialog's font when one is found.
    if (GetFont() && GetFont()->GetLogFont(&font)) ImmSetCompositionFont(imc, &font);
    ImmSetOpenStatus(imc, InputMethodOpens(m_pData, item, GetQueltDocHost().GetDefaultIme()));
    ImmReleaseContext(field->m_hWnd, imc);
}

void CSearchBaseDlg::OnTextKillFocus(UINT id) {
    CWnd* field = GetDlgItem(static_cast<int>(id));
    if (!field || field->GetKind() != WndKind::ComboBox) return;
    HIMC imc = ImmGetContext(field->m_hWnd);
    if (!imc) return;
    // Leaving a text field always closes the input method, whatever the item.
    ImmSetOpenStatus(imc, FALSE);
    ImmReleaseContext(field->m_hWnd, imc);
}
