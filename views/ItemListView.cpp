// CItemListView: building the pane, its fonts and colours, filling the combo box and the list,
// the update hints, the selection.
#include "ItemListView.h"

#include "Dc.h"

#include <algorithm>

#include "Codec932.h"
#include "FrameWnd.h"
#include "ItemCard.h"
#include "ProfileStore.h"
#include "QueltDoc.h"
#include "QueltHints.h"
#include "SysColors.h"

IMPLEMENT_DYNCREATE(CItemListView, CView)

namespace {

constexpr long kMaxPaneFontHeight = 200;

// A font of the pane from its profile section (ComboFont or ItemFont); a missing face, a size of
// 0 or one beyond what a pane can show, and weights out of range fall back or are clamped.
void CreatePaneFont(CFont& font, const char* section, long defaultSize) {
    CProfileStore& profile = GetProfileStore();
    const CString defaultFace = SJ("ＭＳ Ｐゴシック");
    CString face = profile.GetProfileString(section, "FaceName", defaultFace);
    if (face.IsEmpty()) face = defaultFace;
    const auto number = [&](const char* key, int def) {
        return static_cast<long>(static_cast<int>(profile.GetProfileInt(section, key, def)));
    };
    long size = number("Size", static_cast<int>(defaultSize));
    if (size == 0) size = defaultSize;
    size = std::clamp(size, -kMaxPaneFontHeight, kMaxPaneFontHeight);
    const long weight = std::clamp(number("Weight", 400), 0L, 1000L);
    const auto italic = static_cast<BYTE>(profile.GetProfileInt(section, "Italic", 0) != 0);
    const auto underline = static_cast<BYTE>(profile.GetProfileInt(section, "Underline", 0) != 0);
    const auto charSet = static_cast<BYTE>(profile.GetProfileInt(section, "CharSet", 128) & 0xFF);
    font.DeleteObject();
    font.CreateFont(static_cast<int>(size), 0, 0, 0, static_cast<int>(weight), italic, underline, 0,
                    charSet, 0, 0, 0, 0x30, face);
}

}  // namespace

CItemListView::~CItemListView() = default;

CQueltDoc* CItemListView::GetDocument() const { return dynamic_cast<CQueltDoc*>(m_pDocument); }

// ---- Building -------------------------------------------------------------------------------

void CItemListView::OnInitialUpdate() {
    CQueltDoc* doc = GetDocument();
    if (!doc) return;
    if (!m_list.m_hWnd) {
        CRect client;
        GetClientRect(&client);
        CreatePaneFont(m_comboFont, "ComboFont", -14);
        if (!m_combo.Create(client, this, kComboId)) return;
        m_combo.SetFont(&m_comboFont);
        CRect combo;
        m_combo.GetWindowRect(&combo);
        CRect below = client;
        below.top = std::min(client.bottom, client.top + combo.Height());
        if (!m_list.Create(below, this, kListId)) return;
        CreatePaneFont(m_listFont, "ItemFont", -16);
        m_list.SetListFont(&m_listFont);
        m_combo.SetList(&m_list);
    }
    m_list.SetDocument(doc);
    m_nItem = ClampedItem(doc->m_data.m_property.m_itemList);
    SetItemColors();
    FillItemCombo();
    FillValueList(doc->m_nCurrentCard);
    doc->ShowCardCounter();
}

void CItemListView::PlaceControls() {
    if (!m_combo.m_hWnd || !m_list.m_hWnd) return;
    CRect client;
    GetClientRect(&client);
    // The combo box is given the whole client area: its window keeps the height of its
    // selection field, the rest is its dropped-down list's.
    m_combo.MoveWindow(&client);
    CRect combo;
    m_combo.GetWindowRect(&combo);
    CRect below = client;
    below.top = std::min(client.bottom, client.top + combo.Height());
    m_list.MoveWindow(&below);
}

void CItemListView::OnSize(UINT nType, int cx, int cy) {
    CView::OnSize(nType, cx, cy);
    PlaceControls();
}

void CItemListView::OnSetFocus(CWnd*) {
    if (m_list.m_hWnd) m_list.SetFocus();
}

void CItemListView::TakeFocus() {
    if (m_list.m_hWnd) m_list.SetFocus();
}

int CItemListView::ClampedItem(int item) const {
    CQueltDoc* doc = GetDocument();
    const int count = doc ? doc->m_data.GetItemCount() : 0;
    return count > 0 ? std::clamp(item, 0, count - 1) : -1;
}

void CItemListView::StoreChosenItem(int item) {
    CQueltDoc* doc = GetDocument();
    m_nItem = ClampedItem(item);
    if (!doc) return;
    // Kept with the file's settings; the document itself is not modified.
    if (m_nItem >= 0) doc->m_data.m_property.m_itemList = m_nItem;
    ComputeFormulaFlag();
}

void CItemListView::ShowItem(int item) {
    StoreChosenItem(item);
    SetItemColors();
    m_list.SetItem(m_nItem);
    if (m_combo.m_hWnd && m_nItem >= 0) m_combo.SetCurSel(m_nItem);
}

void CItemListView::ComputeFormulaFlag() {
    CQueltDoc* doc = GetDocument();
    const CItemProperty* prop =
        doc && m_nItem >= 0 ? &doc->m_data.m_header.GetItemProperty(m_nItem) : nullptr;
    m_nFormula = prop && prop->m_isProperty && !prop->m_calcString.IsEmpty() ? 1 : 0;
}

// ---- Colours --------------------------------------------------------------------------------

void CItemListView::SetItemColors() {
    CQueltDoc* doc = GetDocument();
    m_textColor = GetSysColor(COLOR_WINDOWTEXT);
    m_backColor = GetSysColor(COLOR_WINDOW);
    if (doc && m_nItem >= 0 && m_nItem < doc->m_data.GetItemCount()) {
        const CItemProperty& prop = doc->m_data.m_header.GetItemProperty(m_nItem);
        if (prop.m_isProperty) {
            m_textColor = prop.m_textColor & 0xFFFFFF;
            m_backColor = prop.m_backColor & 0xFFFFFF;
        }
    }
    m_backBrush.DeleteObject();
    m_backBrush.CreateSolidBrush(m_backColor);
    m_list.SetColors(m_textColor, m_backColor);
}

HBRUSH CItemListView::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    if (nCtlColor != CTLCOLOR_LISTBOX) return CView::OnCtlColor(pDC, pWnd, nCtlColor);
    pDC->SetTextColor(m_textColor);
    pDC->SetBkColor(m_backColor);
    return static_cast<HBRUSH>(m_backBrush.m_hObject);
}

// ---- Filling --------------------------------------------------------------------------------

void CItemListView::FillItemCombo() {
    CQueltDoc* doc = GetDocument();
    if (!doc || !m_combo.m_hWnd) return;
    m_combo.SetRedraw(FALSE);
    m_combo.ResetContent();
    const CItemCard& header = doc->m_data.m_header;
    for (int i = 0; i < header.GetCount(); ++i) m_combo.AddString(header.GetValue(i));
    m_combo.SetRedraw(TRUE);
    m_nItem = ClampedItem(m_nItem);
    m_combo.SetCurSel(m_nItem);
}

bool CItemListView::UserIsHere() const {
    CFrameWnd* frame = GetParentFrame();
    if (!frame) return true;
    if (frame->GetActiveView() != this) return false;
    // Another window on the document, where a command ran, keeps the keys.
    CFrameWnd* main = AfxGetParentFrame(frame);
    if (main && main->GetActiveFrame() != frame) return false;
    // So does a control of this window that has just taken them (a click into a card value
    // writes back the other window's value, which refills this list, before the window knows
    // of its new active view).
    CWnd* focus = GetFocus();
    return !focus || !frame->IsChild(focus) || focus == this || IsChild(focus);
}

void CItemListView::FillValueList(int row) {
    CQueltDoc* doc = GetDocument();
    if (!doc || !m_list.m_hWnd) return;
    const int top = m_list.GetTopIndex();
    ComputeFormulaFlag();
    m_list.SetRedraw(FALSE);
    const int count = doc->m_data.DisplayCardCount();
    m_list.SetCount(count);
    doc->m_nPaneWriteBack = 0;
    if (count > 0) m_list.SetTopIndex(std::min(top, count - 1));
    m_list.SetItem(m_nItem);
    if (UserIsHere()) m_list.SetFocus();
    m_list.SetSel(-1, FALSE);
    if (row >= 0 && row < count) {
        m_list.SetCaretIndex(row);
        m_list.SetSel(row, TRUE);
    }
    m_list.SetRedraw(TRUE);
    m_list.Invalidate();
}

// ---- Updates --------------------------------------------------------------------------------

void CItemListView::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) {
    CQueltDoc* doc = GetDocument();
    if (!doc || !m_list.m_hWnd) return;
    const auto h = static_cast<WORD>(LOWORD(lHint));
    // Moving the rows by the hint types nothing into the search.
    const BOOL search = m_list.GetIncreSearch();
    if (h != 0) m_list.SetIncreSearch(FALSE);
    const int current = doc->m_nCurrentCard;
    const int count = doc->m_data.DisplayCardCount();
    if (h & kHintListRefill) {
        FillItemCombo();
        SetItemColors();
        FillValueList(current);
    }
    if ((h & kHintListCurrentRow) && current >= 0 && current < count) {
        m_list.SetCaretIndex(current);
        m_list.SetSel(-1, FALSE);
        m_list.SetSel(current, TRUE);
        // The row in the middle of the list.
        CRect client;
        m_list.GetClientRect(&client);
        int rowHeight = m_list.GetItemHeight(0);
        if (rowHeight <= 0) rowHeight = 1;
        const int visible = client.Height() / rowHeight;
        m_list.SetTopIndex(std::max(0, current - visible / 2));
    }
    if ((h & kHintListRepaint) || h == 0) {
        CView::OnUpdate(pSender, lHint, pHint);
        m_list.Invalidate();
    }
    if (h != 0) m_list.SetIncreSearch(search);
}

void CItemListView::OnDraw(CDC*) {
    CQueltDoc* doc = GetDocument();
    if (!doc || !m_list.m_hWnd) return;
    const int current = doc->m_nCurrentCard;
    if (current >= 0 && current < m_list.GetCount() && m_list.GetCaretIndex() != current)
        m_list.SetCaretIndex(current);
}

// ---- The selection --------------------------------------------------------------------------

int CItemListView::GetSelectedRows(CUIntArray& rows) {
    if (!m_list.m_hWnd) return 0;
    const int selected = m_list.GetSelCount();
    const int base = rows.GetSize();
    if (selected > 0) {
        // The rows go straight into the array, in one pass over the selected ranges.
        rows.SetSize(base + selected);
        static_assert(sizeof(UINT) == sizeof(int));
        m_list.GetSelItems(selected, reinterpret_cast<int*>(rows.GetData() + base));
        return selected;
    }
    const int caret = m_list.GetCaretIndex();
    if (caret < 0 || caret >= m_list.GetCount()) return 0;
    rows.Add(static_cast<UINT>(caret));
    return 1;
}

void CItemListView::SaveCardViewEdit() {
    if (CQueltDoc* doc = GetDocument()) doc->WriteBackCardForms();
}

void CItemListView::OnListSelChange() {
    CQueltDoc* doc = GetDocument();
    if (!doc) return;
    const int row = m_list.GetCaretIndex();
    // No displayed card (or a row the data no longer has): nothing to go to.
    if (row < 0 || row >= doc->m_data.DisplayCardCount()) return;
    SaveCardViewEdit();
    if (doc->m_nPaneWriteBack) {
        // The written value shows in the list, the clicked row stays the one chosen.
        doc->m_nPaneWriteBack = 0;
        m_list.SetCaretIndex(row);
        m_list.SetSel(row, TRUE);
        m_list.Invalidate();
    }
    doc->MoveToCard(row);
    m_list.SetCaretIndex(row);
    doc->ShowCardCounter();
    doc->UpdateAllViews(this, kHintCurrentCard);
}

void CItemListView::OnComboSelChange() {
    CQueltDoc* doc = GetDocument();
    if (!doc || !m_combo.IsWindowVisible()) return;
    const int chosen = m_combo.GetCurSel();
    if (chosen < 0) return;
    StoreChosenItem(chosen);
    SetItemColors();
    m_list.SetItem(m_nItem);
    const int current = doc->m_nCurrentCard;
    m_list.SetSel(-1, FALSE);
    if (current >= 0 && current < m_list.GetCount()) {
        m_list.SetCaretIndex(current);
        m_list.SetSel(current, TRUE);
    }
    m_list.Invalidate();
}
