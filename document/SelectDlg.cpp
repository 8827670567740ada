/*
 * The filter and extract condition dialog keeps its state in the members that DoDataExchange
 * exchanges, and in three "System" profile values: SelectNotSame, SelectSort and SelectInitAll.
 * OnInitDialog loads the record and the profile into those members and sets up the controls. The
 * value combo is filled on demand by BuildValueList, from the current states of the controls. OnOK
 * validates the text, copies the condition back into m_select and writes the profile values.
 */
#include "SelectDlg.h"

#include <cstring>

#include "Codec932.h"
#include "ComboBox.h"
#include "HostServices.h"
#include "ItemSelectDlg.h"
#include "ProfileStore.h"
#include "QueltData.h"
#include "TextFold.h"

IMPLEMENT_DYNAMIC(CSelectDlg, CSearchBaseDlg)

BEGIN_MESSAGE_MAP(CSelectDlg, CSearchBaseDlg)
ON_CBN_DROPDOWN(kValueCombo, OnValueDropDown)
ON_BN_CLICKED(kNotSame, FillValueList)
ON_BN_CLICKED(kItemSelect, OnItemSelect)
ON_BN_CLICKED(kInitAll, OnInitAllClicked)
END_MESSAGE_MAP()

namespace {
constexpr const char* kSelectSection = "System";
}  // namespace

std::vector<std::string_view> CSelectDlg::BuildValueList(const CQueltData& data, int item,
                                                         BOOL distinct, int method,
                                                         BOOL descending) {
    // An item index outside a card's own count yields "", so cards with fewer values still give
    // one entry each.
    auto valueOf = [item](const Quelt* card) -> const char* {
        return item >= 0 && item < card->GetCount() ? card->GetValue(item) : "";
    };
    std::vector<const char*> texts;
    // Method 1 narrows the displayed cards, so only they can match; with distinct off the list
    // follows display order, so it also takes the displayed cards.
    if (!distinct || method == 1) {
        const int n = data.DisplayCardCount();
        texts.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) texts.push_back(valueOf(data.CardAt(i)));
    } else {
        const int n = data.GetAllCardCount();
        texts.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) texts.push_back(valueOf(data.GetAllCard(i)));
    }
    std::vector<std::string_view> values;
    values.reserve(texts.size());
    if (!distinct) {
        for (const char* t : texts) values.emplace_back(t);
        return values;
    }
    // Sorting by the card data's fold word first brings equal values next to each other, so one
    // neighbour comparison removes the repeats.
    SortStringPtrsFolded(static_cast<int>(texts.size()), texts.data(), data.m_foldFlags, descending);
    // Only byte-identical neighbours collapse: two texts that the fold treats as equal but whose
    // bytes differ both stay. Example: "b", "a", "b" ascending sorts to a, b, b and gives a, b.
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (i == 0 || std::strcmp(texts[i], texts[i - 1]) != 0) values.emplace_back(texts[i]);
    return values;
}

// The members that DoDataExchange reads are set before the base OnInitDialog runs.
BOOL CSelectDlg::OnInitDialog() {
    CProfileStore& profile = GetProfileStore();
    // Any nonzero stored value turns distinct on; the default is on.
    m_nNotSame = profile.GetProfileInt(kSelectSection, "SelectNotSame", 1) ? 1 : 0;
    // Only a stored 1 means descending; any other value falls back to ascending.
    m_nSort = profile.GetProfileInt(kSelectSection, "SelectSort", 0) == 1 ? 1 : 0;
    m_nISearch = m_select.ISearch;
    m_nZSearch = m_select.ZSearch;
    m_nHSearch = m_select.HSearch;
    m_nYSearch = m_select.YSearch;
    // A stored mode outside 0..kTypeRegExp falls back to 0.
    m_nType = m_select.SearchMode >= 0 && m_select.SearchMode <= kTypeRegExp ? m_select.SearchMode : 0;
    m_nMark = 0;
    // Subclassing lets CSeparator paint the divider control.
    m_separator.SubclassDlgItem(kSeparator, this);
    CSearchBaseDlg::OnInitDialog();
    CenterWindow();
    // The same flag both checks the box and is passed to FillItemList.
    const int initAll = profile.GetProfileInt(kSelectSection, "SelectInitAll", 0) ? 1 : 0;
    CheckDlgButton(kInitAll, initAll);
    FillItemList(initAll);
    // Filtered data opens on narrowing (1), unfiltered data on all cards (0); the add method is
    // never preselected.
    CheckDlgButton(m_pData && m_pData->IsFiltered() ? kMethodAnd : kMethodAll, 1);
    EnableFoldBoxes(m_nType);
    if (!m_strFirstText.IsEmpty()) SetDlgItemText(kValueCombo, m_strFirstText);
    // The item-select button is visible only in extraction mode, that is, with a caption.
    if (CWnd* button = GetDlgItem(kItemSelect)) button->ShowWindow(m_strCaption.IsEmpty() ? SW_HIDE : SW_SHOW);
    if (!m_strCaption.IsEmpty()) {
        SetWindowText(m_strCaption);
        if (m_pKeep && m_pData) {
            // Every item starts as kept (1), one entry per item of the data.
            m_pKeep->SetSize(m_pData->GetItemCount());
            for (int i = 0; i < m_pKeep->GetSize(); ++i) (*m_pKeep)[i] = 1;
        }
    }
    GotoDlgCtrl(GetDlgItem(kValueCombo));
    // FALSE because focus was already set with GotoDlgCtrl.
    return FALSE;
}

void CSelectDlg::DoDataExchange(CDataExchange* pDX) {
    CSearchBaseDlg::DoDataExchange(pDX);
    DDX_CBIndex(pDX, kTypeCombo, m_nType);
    DDX_CBIndex(pDX, kMarkCombo, m_nMark);
    DDX_Check(pDX, kNotSame, m_nNotSame);
    DDX_CBIndex(pDX, kOrderCombo, m_nSort);
}

// If both buttons report checked, the And button wins.
int CSelectDlg::CheckedMethod() {
    if (IsDlgButtonChecked(kMethodAnd)) return 1;
    if (IsDlgButtonChecked(kMethodOr)) return 2;
    return 0;
}

void CSelectDlg::OnValueDropDown() {
    // With SelectSet other than 1, a drop-down shows whatever list the combo already holds.
    if (GetProfileStore().GetProfileInt(kSelectSection, "SelectSet", 1) == 1) FillValueList();
}

void CSelectDlg::FillValueList() {
    CComboBox* combo = Combo(kValueCombo);
    if (!combo || !m_pData) return;
    const BOOL distinct = IsDlgButtonChecked(kNotSame) != 0;
    CComboBox* order = Combo(kOrderCombo);
    const BOOL descending = order && order->GetCurSel() == 1;
    combo->SetStrings(BuildValueList(*m_pData, TextItem(), distinct, CheckedMethod(), descending));
}

// The item dialog edits a copy; the keep list changes only on IDOK.
void CSelectDlg::OnItemSelect() {
    if (!m_pKeep || !m_pData) return;
    CItemSelectDlg dlg(this);
    dlg.m_pHeader = &m_pData->m_header;
    dlg.m_Checks.Copy(*m_pKeep);
    if (dlg.DoModal() == IDOK) m_pKeep->Copy(dlg.m_Checks);
}

void CSelectDlg::OnInitAllClicked() {
    GetProfileStore().WriteProfileInt(kSelectSection, "SelectInitAll", IsDlgButtonChecked(kInitAll) ? 1 : 0);
}

// The steps run in order: UpdateData, the empty-text check, the pattern check, and only then the
// copy into m_select. Any failure returns with the dialog still open.
void CSelectDlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    CString text;
    GetDlgItemText(kValueCombo, text);
    if (text.IsEmpty() && NeedsText(m_nType, m_nMark)) {
        AfxMessageBox(NoTextMessage(), MB_OK | MB_ICONEXCLAMATION);
        GotoDlgCtrl(GetDlgItem(kValueCombo));
        return;
    }
    if (m_nType == kTypeRegExp && !CheckPattern(text)) {
        GotoDlgCtrl(GetDlgItem(kValueCombo));
        return;
    }
    // m_Items is copied into the record right after CollectChosenItems runs.
    CollectChosenItems();
    m_select.Items.Copy(m_Items);
    m_select.SelectString = text;
    m_select.SearchMode = m_nType;
    m_select.ISearch = m_nISearch;
    m_select.ZSearch = m_nZSearch;
    m_select.HSearch = m_nHSearch;
    m_select.YSearch = m_nYSearch;
    m_nMethod = CheckedMethod();
    // The record is the whole condition (it is kept and applied again as it is).
    m_select.SelectMode = m_nMethod;
    m_select.Mark = m_nMark;
    // The record's defaults are saved first, then the dialog's own profile values;
    // OnInitAllClicked is reused to store the check box state.
    m_select.SaveDefaults();
    CProfileStore& profile = GetProfileStore();
    profile.WriteProfileInt(kSelectSection, "SelectNotSame", m_nNotSame);
    profile.WriteProfileInt(kSelectSection, "SelectSort", m_nSort);
    OnInitAllClicked();
    EndDialog(IDOK);
}
