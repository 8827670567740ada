// CItemListView: the pane's own commands, the commands it passes on to the card form, keys and
// the context menu.
#include <algorithm>

#include "CardFormHost.h"
#include "CmdUI.h"
#include "FontDialog.h"
#include "FrameWnd.h"
#include "ItemDialog.h"
#include "ItemListView.h"
#include "Menu.h"
#include "ProfileStore.h"
#include "QueltDoc.h"
#include "QueltHints.h"
#include "QueltView.h"
#include "VirtualKeys.h"

BEGIN_MESSAGE_MAP(CItemListView, CView)
ON_WM_SIZE()
ON_WM_SETFOCUS()
ON_WM_CTLCOLOR()
ON_WM_KEYDOWN()
ON_WM_SYSKEYDOWN()
ON_WM_RBUTTONDOWN()
ON_LBN_SELCHANGE(CItemListView::kListId, OnListSelChange)
ON_CBN_SELCHANGE(CItemListView::kComboId, OnComboSelChange)
ON_COMMAND(32790, OnNextItem)
ON_COMMAND(32791, OnPreviousItem)
ON_COMMAND(32813, OnChangeListItem)
ON_COMMAND(32837, OnSwitchToList)
ON_COMMAND(32844, OnActivateCardForm)
ON_COMMAND(32874, OnActivateCardForm)
ON_COMMAND(32873, OnFocusCombo)
ON_COMMAND(32871, OnFocusList)
ON_COMMAND(32840, OnFont)
ON_COMMAND(57643, OnUndo)
ON_COMMAND(57642, OnSelectAll)
ON_COMMAND(32864, OnRedrawCurrentRow)
ON_COMMAND(33049, OnCardAppended)
ON_COMMAND(kCmdReportActiveItem, OnReportActiveItem)
ON_UPDATE_COMMAND_UI_RANGE(32854, 32857, OnUpdateItemLength)
ON_UPDATE_COMMAND_UI(33230, OnUpdateHorizontalScroll)
END_MESSAGE_MAP()

namespace {

// What follows a command passed on to the card form.
enum class AfterForward { kNothing, kFocusList, kActivateForm };

struct ForwardedCommands {
    UINT first;
    UINT last;
    UINT sent;  // the command the card form receives; 0: the same one
    AfterForward after;
};

// The commands the pane passes on to the card form of its document.
constexpr ForwardedCommands kForwarded[] = {
    {32769, 32769, 0, AfterForward::kNothing},
    {32773, 32773, 0, AfterForward::kNothing},
    {32777, 32777, 0, AfterForward::kNothing},
    {32779, 32781, 0, AfterForward::kNothing},
    {32785, 32789, 0, AfterForward::kNothing},
    {32793, 32793, 0, AfterForward::kNothing},
    {32799, 32800, 0, AfterForward::kNothing},
    {32803, 32806, 0, AfterForward::kNothing},
    {32811, 32812, 0, AfterForward::kNothing},
    {32814, 32814, 0, AfterForward::kNothing},
    {32820, 32820, 0, AfterForward::kNothing},
    {32824, 32827, 0, AfterForward::kNothing},
    {32842, 32842, 0, AfterForward::kNothing},
    {32848, 32849, 0, AfterForward::kNothing},
    {32852, 32852, 0, AfterForward::kNothing},
    {32854, 32859, 0, AfterForward::kNothing},
    {33007, 33007, 0, AfterForward::kNothing},
    {33038, 33038, 0, AfterForward::kNothing},
    {33077, 33077, 0, AfterForward::kNothing},
    {33081, 33081, 0, AfterForward::kNothing},
    {33098, 33098, 0, AfterForward::kNothing},
    {33140, 33140, 0, AfterForward::kNothing},
    {33230, 33230, 0, AfterForward::kNothing},
    {57641, 57641, 0, AfterForward::kNothing},
    {32875, 32905, 0, AfterForward::kNothing},  // the external programs
    // The focus comes back to the list.
    {32778, 32778, 0, AfterForward::kFocusList},
    {32794, 32795, 0, AfterForward::kFocusList},
    {32801, 32801, 0, AfterForward::kFocusList},
    {32810, 32810, 0, AfterForward::kFocusList},
    {57607, 57607, 0, AfterForward::kFocusList},
    {57609, 57609, 0, AfterForward::kFocusList},
    // The card form becomes the active view.
    {32776, 32776, 0, AfterForward::kActivateForm},
    // Cut, copy and paste act on whole cards.
    {57635, 57635, 32824, AfterForward::kNothing},
    {57634, 57634, 32825, AfterForward::kNothing},
    {57637, 57637, 32826, AfterForward::kNothing},
};

const ForwardedCommands* FindForwarded(UINT id) {
    for (const ForwardedCommands& f : kForwarded)
        if (id >= f.first && id <= f.last) return &f;
    return nullptr;
}

constexpr UINT kPaneMenu = 153;
constexpr int kPaneSubmenu = 3;

}  // namespace

// ---- Routing --------------------------------------------------------------------------------

BOOL CItemListView::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) {
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    CQueltDoc* doc = GetDocument();
    const ForwardedCommands* f =
        nCode == CN_COMMAND || nCode == CN_UPDATE_COMMAND_UI ? FindForwarded(nID) : nullptr;
    CView* form = f && doc ? doc->FindCardView() : nullptr;
    if (form && form->m_hWnd) {
        const UINT sent = f->sent ? f->sent : nID;
        // The command's state is the card form's: what it cannot run now is not offered here.
        if (nCode == CN_UPDATE_COMMAND_UI || pHandlerInfo)
            return form->OnCmdMsg(sent, nCode, pExtra, pHandlerInfo);
        int handled = 0;
        if (form->OnCmdMsg(sent, CN_COMMAND, nullptr, &handled)) {
            form->SendMessage(WM_COMMAND, sent, 0);
            if (f->after == AfterForward::kFocusList && m_list.m_hWnd) {
                m_list.SetFocus();
            } else if (f->after == AfterForward::kActivateForm) {
                if (CFrameWnd* frame = GetParentFrame()) frame->SetActiveView(form);
            }
            return TRUE;
        }
    }
    return doc && doc->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// ---- The pane's own commands ----------------------------------------------------------------

void CItemListView::OnNextItem() {
    CQueltDoc* doc = GetDocument();
    if (!doc || m_nItem < 0 || m_nItem >= doc->m_data.GetItemCount() - 1) return;
    StoreChosenItem(m_nItem + 1);
    SetItemColors();
    doc->UpdateAllViews(nullptr, kHintListRefill);
}

void CItemListView::OnPreviousItem() {
    CQueltDoc* doc = GetDocument();
    if (!doc || m_nItem <= 0) return;
    StoreChosenItem(m_nItem - 1);
    SetItemColors();
    doc->UpdateAllViews(nullptr, kHintListRefill);
}

void CItemListView::OnChangeListItem() {
    CQueltDoc* doc = GetDocument();
    if (!doc) return;
    SaveCardViewEdit();
    CItemDialog dlg(this);
    dlg.m_pHeader = &doc->m_data.m_header;
    dlg.m_nIndex = m_nItem;
    if (dlg.DoModal() != IDOK || dlg.m_nIndex < 0) return;
    StoreChosenItem(dlg.m_nIndex);
    SetItemColors();
    doc->UpdateAllViews(nullptr, kHintListRefillPaint);
}

void CItemListView::OnSwitchToList() {
    CQueltDoc* doc = GetDocument();
    if (CWnd* main = GetCardFormHost().MainWindow()) main->SendMessage(WM_COMMAND, 32783, 0);
    if (!doc) return;
    // The list view goes to the current card, in the column it shows.
    if (IQueltDocView* list = CQueltDoc::DocViewOf(doc->FindGridView()))
        list->MoveToCell(std::max(0, list->GetActiveItem()), doc->m_nCurrentCard);
}

BOOL CItemListView::PrintDirect(LPCTSTR lpszPrinterName) {
    CQueltDoc* doc = GetDocument();
    CView* form = doc ? doc->FindCardView() : nullptr;
    return form && form != this ? form->PrintDirect(lpszPrinterName) : FALSE;
}

void CItemListView::OnActivateCardForm() {
    CQueltDoc* doc = GetDocument();
    CView* form = doc ? doc->FindCardView() : nullptr;
    CFrameWnd* frame = GetParentFrame();
    if (form && frame) frame->SetActiveView(form);
}

void CItemListView::OnFocusCombo() {
    if (m_combo.m_hWnd) m_combo.SetFocus();
}

void CItemListView::OnFocusList() {
    if (m_list.m_hWnd) m_list.SetFocus();
}

void CItemListView::OnFont() {
    CWnd* focus = GetFocus();
    const bool combo = focus && m_combo.m_hWnd && focus->m_hWnd == m_combo.m_hWnd;
    CFont& font = combo ? m_comboFont : m_listFont;
    LOGFONT lf{};
    font.GetLogFont(&lf);
    CFontDialog dlg(&lf, CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT, nullptr, this);
    if (dlg.DoModal() != IDOK) return;
    LOGFONT chosen{};
    dlg.GetCurrentFont(&chosen);
    CFont made;
    if (!made.CreateFontIndirect(&chosen)) return;
    font.DeleteObject();
    font.CreateFontIndirect(&chosen);
    const char* section = combo ? "ComboFont" : "ItemFont";
    CProfileStore& profile = GetProfileStore();
    profile.WriteProfileString(section, "FaceName", chosen.lfFaceName);
    profile.WriteProfileInt(section, "Size", static_cast<int>(chosen.lfHeight));
    profile.WriteProfileInt(section, "Weight", static_cast<int>(chosen.lfWeight));
    profile.WriteProfileInt(section, "Italic", chosen.lfItalic);
    profile.WriteProfileInt(section, "Underline", chosen.lfUnderline);
    profile.WriteProfileInt(section, "CharSet", chosen.lfCharSet & 0xFF);
    if (combo) {
        m_combo.SetFont(&m_comboFont);
        PlaceControls();
        m_combo.SetFocus();
    } else {
        m_list.SetListFont(&m_listFont);
    }
    if (CQueltDoc* doc = GetDocument()) doc->UpdateAllViews(nullptr, kHintRepaint);
}

void CItemListView::OnUndo() {
    CQueltDoc* doc = GetDocument();
    if (!doc) return;
    doc->Undo();
    doc->UpdateAllViews(nullptr, kHintUndo);
}

void CItemListView::OnSelectAll() {
    if (m_list.m_hWnd) m_list.SetSel(-1, TRUE);
}

void CItemListView::OnRedrawCurrentRow() {
    CQueltDoc* doc = GetDocument();
    if (!doc || !m_list.m_hWnd) return;
    const int current = doc->m_nCurrentCard;
    if (current < 0 || current >= m_list.GetCount()) return;
    CRect row;
    if (m_list.GetItemRect(current, &row) == LB_ERR) return;
    m_list.InvalidateRect(&row);
    m_list.UpdateWindow();
}

void CItemListView::OnCardAppended() {
    CQueltDoc* doc = GetDocument();
    if (!doc || !m_list.m_hWnd) return;
    // The list is brought to the data's count: one row more after one card was appended.
    const int count = doc->m_data.DisplayCardCount();
    m_list.SetCount(count);
    doc->m_nPaneWriteBack = 0;
    m_list.SetItem(m_nItem);
    if (count <= 0) return;
    m_list.SetCaretIndex(count - 1);
    m_list.SetSel(-1, FALSE);
    m_list.SetSel(count - 1, TRUE);
}

void CItemListView::OnReportActiveItem() {
    if (CQueltDoc* doc = GetDocument()) doc->m_nActiveItem = m_nItem;
}

void CItemListView::OnUpdateItemLength(CCmdUI* pCmdUI) {
    const long mode = GetProfileStore().GetProfileInt("View", "CItemLen", 0);
    pCmdUI->SetCheck(mode == static_cast<long>(pCmdUI->m_nID) - 32854 ? 1 : 0);
}

void CItemListView::OnUpdateHorizontalScroll(CCmdUI* pCmdUI) {
    CQueltDoc* doc = GetDocument();
    auto* form = doc ? dynamic_cast<CQueltView*>(doc->FindCardView()) : nullptr;
    pCmdUI->SetCheck(form && form->m_nHScrollMode ? 1 : 0);
}

// ---- Keys and the context menu --------------------------------------------------------------

BOOL CItemListView::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message != WM_KEYDOWN && pMsg->message != WM_SYSKEYDOWN) return FALSE;
    const int command = FindBoundCommand(static_cast<UINT>(pMsg->wParam), HIWORD(pMsg->lParam));
    if (command == 0) return FALSE;
    if (CWnd* main = GetCardFormHost().MainWindow())
        main->PostMessage(WM_COMMAND, static_cast<WPARAM>(command), 0);
    return TRUE;
}

BOOL CItemListView::SendBoundCommand(UINT nChar, UINT nFlags) {
    const int command = FindBoundCommand(nChar, nFlags);
    if (command == 0) return FALSE;
    if (CWnd* main = GetCardFormHost().MainWindow())
        main->SendMessage(WM_COMMAND, static_cast<WPARAM>(command), 0);
    return TRUE;
}

void CItemListView::OnKeyDown(UINT nChar, UINT, UINT nFlags) {
    if (!SendBoundCommand(nChar, nFlags)) Default();
}

void CItemListView::OnSysKeyDown(UINT nChar, UINT, UINT nFlags) {
    if (nChar == VK_MENU || !SendBoundCommand(nChar, nFlags)) Default();
}

void CItemListView::OnRButtonDown(UINT, CPoint point) {
    ClientToScreen(&point);
    ShowContextMenu(point);
}

void CItemListView::ShowContextMenu(CPoint screen) {
    SaveCardViewEdit();
    CMenu menu;
    if (!menu.LoadMenu(kPaneMenu)) return;
    if (CMenu* sub = menu.GetSubMenu(kPaneSubmenu))
        sub->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, this);
}
