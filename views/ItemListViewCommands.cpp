// CItemListView: the pane's own commands, the commands it passes on to the card form, keys and
// the context menu.
#include <algorithm>

#include "CardFormHost.h"
#include "CmdUI.h"
#include "CommandIds.h"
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

// Key presses, the right button and the selection changes of the list and the combo box reach the
// handlers here. ID_VIEW_SWITCH_PANE_CARD and ID_VIEW_FOCUS_CARD both activate the card form. One
// update handler sets the check marks for every id from ID_ITEM_LENGTH_MAX to
// ID_ITEM_LENGTH_FIXED.
BEGIN_MESSAGE_MAP(CItemListView, CView)
ON_WM_SIZE()
ON_WM_SETFOCUS()
ON_WM_CTLCOLOR()
ON_WM_KEYDOWN()
ON_WM_SYSKEYDOWN()
ON_WM_RBUTTONDOWN()
ON_LBN_SELCHANGE(CItemListView::kListId, OnListSelChange)
ON_CBN_SELCHANGE(CItemListView::kComboId, OnComboSelChange)
ON_COMMAND(ID_ITEM_LIST_NEXT, OnNextItem)
ON_COMMAND(ID_ITEM_LIST_PREV, OnPreviousItem)
ON_COMMAND(ID_ITEM_LIST_CHANGE, OnChangeListItem)
ON_COMMAND(ID_VIEW_SWITCH_LIST_CARD, OnSwitchToList)
ON_COMMAND(ID_VIEW_SWITCH_PANE_CARD, OnActivateCardForm)
ON_COMMAND(ID_VIEW_FOCUS_CARD, OnActivateCardForm)
ON_COMMAND(ID_VIEW_FOCUS_ITEM_SELECTOR, OnFocusCombo)
ON_COMMAND(ID_VIEW_FOCUS_ITEM_LIST, OnFocusList)
ON_COMMAND(ID_OPTION_FONT, OnFont)
ON_COMMAND(ID_EDIT_UNDO, OnUndo)
ON_COMMAND(ID_EDIT_SELECT_ALL, OnSelectAll)
ON_COMMAND(ID_ITEM_LIST_REDRAW_ROW, OnRedrawCurrentRow)
ON_COMMAND(ID_ITEM_LIST_CARD_APPENDED, OnCardAppended)
ON_COMMAND(ID_REPORT_ACTIVE_ITEM, OnReportActiveItem)
ON_UPDATE_COMMAND_UI_RANGE(ID_ITEM_LENGTH_MAX, ID_ITEM_LENGTH_FIXED, OnUpdateItemLength)
ON_UPDATE_COMMAND_UI(ID_FORM_HSCROLL_MODE, OnUpdateHorizontalScroll)
END_MESSAGE_MAP()

namespace {

// What follows a command passed on to the card form.
enum class AfterForward { kNothing, kFocusList, kActivateForm };

// One inclusive range of command ids. An id matches when first <= id <= last, so an entry for a
// single command has first equal to last.
struct ForwardedCommands {
    UINT first;
    UINT last;
    UINT sent;  // the command the card form receives; 0: the same one
    AfterForward after;
};

// The commands the pane passes on to the card form of its document.
constexpr ForwardedCommands kForwarded[] = {
    {ID_CARD_NEXT, ID_CARD_NEXT, 0, AfterForward::kNothing},
    {ID_CARD_PREV, ID_CARD_PREV, 0, AfterForward::kNothing},
    {ID_CARD_DELETE, ID_CARD_DELETE, 0, AfterForward::kNothing},
    {ID_CARD_FIRST, ID_ITEM_EDIT, 0, AfterForward::kNothing},
    {ID_DATA_FILTER, ID_OPTION_LABEL_FONT, 0, AfterForward::kNothing},
    {ID_DATA_EXTRACT_MATCHING, ID_DATA_EXTRACT_MATCHING, 0, AfterForward::kNothing},
    {ID_CARD_FORWARD_TEN, ID_CARD_BACK_TEN, 0, AfterForward::kNothing},
    {ID_PDA_SEND, ID_DATA_REMOVE_DUPLICATES, 0, AfterForward::kNothing},
    {ID_DATA_UNIFY_ITEM, ID_OPTION_PROGRAMS, 0, AfterForward::kNothing},
    {ID_DATA_COMPLEMENT, ID_DATA_COMPLEMENT, 0, AfterForward::kNothing},
    {ID_ITEM_LENGTH_RESET, ID_ITEM_LENGTH_RESET, 0, AfterForward::kNothing},
    {ID_CARD_CUT, ID_CARD_INSERT, 0, AfterForward::kNothing},
    {ID_CARD_APPEND_PASTE, ID_CARD_APPEND_PASTE, 0, AfterForward::kNothing},
    {ID_EXPORT_HTML_COPY_TABLE, ID_EXPORT_HTML_SAVE_TABLE, 0, AfterForward::kNothing},
    {ID_DATA_SERIAL_NUMBERS, ID_DATA_SERIAL_NUMBERS, 0, AfterForward::kNothing},
    {ID_ITEM_LENGTH_MAX, ID_FILE_SAVE_FILTERED, 0, AfterForward::kNothing},
    {ID_ITEM_PROPERTIES, ID_ITEM_PROPERTIES, 0, AfterForward::kNothing},
    {ID_MARK_TOGGLE, ID_MARK_TOGGLE, 0, AfterForward::kNothing},
    {ID_CARD_GO_TO_NUMBER, ID_CARD_GO_TO_NUMBER, 0, AfterForward::kNothing},
    {ID_FORM_RESET_LAYOUT, ID_FORM_RESET_LAYOUT, 0, AfterForward::kNothing},
    {ID_VIEW_UPDATE_CHOICES, ID_VIEW_UPDATE_CHOICES, 0, AfterForward::kNothing},
    {ID_FORM_SWITCH, ID_FORM_SWITCH, 0, AfterForward::kNothing},
    {ID_FORM_HSCROLL_MODE, ID_FORM_HSCROLL_MODE, 0, AfterForward::kNothing},
    {ID_EDIT_REPLACE, ID_EDIT_REPLACE, 0, AfterForward::kNothing},
    {ID_PROGRAM_FIRST, ID_PROGRAM_LAST + 1, 0, AfterForward::kNothing},  // the external programs, and one more
    // The focus comes back to the list.
    {ID_DATA_SORT, ID_DATA_SORT, 0, AfterForward::kFocusList},
    {ID_DATA_COUNT_VALUES, ID_DATA_MULTI_SORT, 0, AfterForward::kFocusList},
    {ID_FILE_UNIFY_QUOTING, ID_FILE_UNIFY_QUOTING, 0, AfterForward::kFocusList},
    {ID_FILE_PRINT_FORM, ID_FILE_PRINT_FORM, 0, AfterForward::kFocusList},
    {ID_FILE_PRINT, ID_FILE_PRINT, 0, AfterForward::kFocusList},
    {ID_FILE_PRINT_PREVIEW, ID_FILE_PRINT_PREVIEW, 0, AfterForward::kFocusList},
    // The card form becomes the active view.
    {ID_CARD_ADD, ID_CARD_ADD, 0, AfterForward::kActivateForm},
    // Cut, copy and paste act on whole cards.
    {ID_EDIT_CUT, ID_EDIT_CUT, ID_CARD_CUT, AfterForward::kNothing},
    {ID_EDIT_COPY, ID_EDIT_COPY, ID_CARD_COPY, AfterForward::kNothing},
    {ID_EDIT_PASTE, ID_EDIT_PASTE, ID_CARD_PASTE, AfterForward::kNothing},
};

// Scans kForwarded in order and returns the first entry whose range holds the id, so where ranges
// overlap the earlier entry wins; nullptr when none does. For example, ID_EDIT_COPY is found in
// its own entry and reaches the form as ID_CARD_COPY.
const ForwardedCommands* FindForwarded(UINT id) {
    for (const ForwardedCommands& f : kForwarded)
        if (id >= f.first && id <= f.last) return &f;
    return nullptr;
}

// The menu resource loaded for the context menu, and the index of the popup taken from it.
constexpr UINT kPaneMenu = 153;
constexpr int kPaneSubmenu = 3;

}  // namespace

// ---- Routing --------------------------------------------------------------------------------

BOOL CItemListView::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) {
    // Only this window's own map is tried here, not the document as CView would do. A command the
    // pane handles itself, such as ID_EDIT_UNDO or ID_EDIT_SELECT_ALL, therefore never goes on to
    // the card form. The document is asked last, below.
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    CQueltDoc* doc = GetDocument();
    // Only command and update-state notices are looked up in the table; any other code skips
    // forwarding and goes straight to the document.
    const ForwardedCommands* f =
        nCode == CN_COMMAND || nCode == CN_UPDATE_COMMAND_UI ? FindForwarded(nID) : nullptr;
    // The card form is looked up again on every call. Without a document, or without a form that
    // has a window, the command falls through to the document.
    CView* form = f && doc ? doc->FindViewBeside(this, IQueltDocView::kCardForm) : nullptr;
    if (form && form->m_hWnd) {
        // A zero in the table sends the id on unchanged; Cut, Copy and Paste are sent as their
        // card commands instead.
        const UINT sent = f->sent ? f->sent : nID;
        // The command's state is the card form's: what it cannot run now is not offered here.
        if (nCode == CN_UPDATE_COMMAND_UI || pHandlerInfo)
            return form->OnCmdMsg(sent, nCode, pExtra, pHandlerInfo);
        // The first call passes a handler-info pointer, so it only asks whether the form has a
        // handler. The command itself is then delivered as a real WM_COMMAND, which runs through
        // the form's normal message path.
        int handled = 0;
        if (form->OnCmdMsg(sent, CN_COMMAND, nullptr, &handled)) {
            form->SendMessage(WM_COMMAND, sent, 0);
            // After sorting, counting, printing and the like, the keys return to the list, but
            // only if the list's window exists.
            if (f->after == AfterForward::kFocusList && m_list.m_hWnd) {
                m_list.SetFocus();
            } else if (f->after == AfterForward::kActivateForm) {
                // Adding a card makes the form the active view of the parent frame; this is
                // skipped when there is no frame.
                if (CFrameWnd* frame = GetParentFrame()) frame->SetActiveView(form);
            }
            // Once the form has taken the command, the document is not asked.
            return TRUE;
        }
    }
    // Everything else, including a forwarded command the form has no handler for, goes to the
    // document; the result is FALSE without a document.
    return doc && doc->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// ---- The pane's own commands ----------------------------------------------------------------

void CItemListView::OnNextItem() {
    CQueltDoc* doc = GetDocument();
    // Stops at the last item. With 5 items and m_nItem 4, the test 4 >= 5 - 1 returns at once.
    // With no items, m_nItem is -1 and it also returns.
    if (!doc || m_nItem < 0 || m_nItem >= doc->m_data.GetItemCount() - 1) return;
    // The item is stored before SetItemColors runs, because the colours are taken from the chosen
    // item. Every view of the document is then refilled.
    StoreChosenItem(m_nItem + 1);
    SetItemColors();
    doc->UpdateAllViews(nullptr, kHintListRefill);
}

void CItemListView::OnPreviousItem() {
    CQueltDoc* doc = GetDocument();
    // Stops at item 0, and also at -1 when there are no items.
    if (!doc || m_nItem <= 0) return;
    StoreChosenItem(m_nItem - 1);
    SetItemColors();
    doc->UpdateAllViews(nullptr, kHintListRefill);
}

void CItemListView::OnChangeListItem() {
    CQueltDoc* doc = GetDocument();
    if (!doc) return;
    // A pending edit in the card form is written back before the modal dialog opens.
    SaveCardViewEdit();
    CItemDialog dlg(this);
    dlg.m_pHeader = &doc->m_data.m_header;
    dlg.m_nIndex = m_nItem;
    // The dialog starts on the chosen item. Cancel, or a dialog that leaves a negative index,
    // changes nothing.
    if (dlg.DoModal() != IDOK || dlg.m_nIndex < 0) return;
    StoreChosenItem(dlg.m_nIndex);
    SetItemColors();
    doc->UpdateAllViews(nullptr, kHintListRefillPaint);
}

void CItemListView::OnSwitchToList() {
    CQueltDoc* doc = GetDocument();
    // The main window is asked to switch to the list view before the document is checked, so the
    // switch happens even when there is no document.
    if (CWnd* main = GetCardFormHost().MainWindow()) main->SendMessage(WM_COMMAND, ID_VIEW_LIST, 0);
    if (!doc) return;
    // The list view goes to the current card, in the column it shows.
    if (IQueltDocView* list = CQueltDoc::DocViewOf(doc->FindGridView()))
        list->MoveToCell(std::max(0, list->GetActiveItem()), doc->m_nCurrentCard);
}

BOOL CItemListView::PrintDirect(LPCTSTR lpszPrinterName) {
    CQueltDoc* doc = GetDocument();
    CView* form = doc ? doc->FindViewBeside(this, IQueltDocView::kCardForm) : nullptr;
    // Returns FALSE when there is no card form, or when the search returns this pane itself; in
    // that second case the call does not loop back into this method.
    return form && form != this ? form->PrintDirect(lpszPrinterName) : FALSE;
}

void CItemListView::OnActivateCardForm() {
    CQueltDoc* doc = GetDocument();
    CView* form = doc ? doc->FindViewBeside(this, IQueltDocView::kCardForm) : nullptr;
    CFrameWnd* frame = GetParentFrame();
    // Nothing happens without a card form or a parent frame.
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
    // The font being edited is the combo box's when the combo holds the focus, and the list's
    // otherwise; the settings section follows the same choice.
    const bool combo = focus && m_combo.m_hWnd && focus->m_hWnd == m_combo.m_hWnd;
    CFont& font = combo ? m_comboFont : m_listFont;
    LOGFONT lf{};
    font.GetLogFont(&lf);
    CFontDialog dlg(&lf, CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT, nullptr, this);
    if (dlg.DoModal() != IDOK) return;
    LOGFONT chosen{};
    dlg.GetCurrentFont(&chosen);
    CFont made;
    // The chosen font is first created in a throwaway object. If that creation fails, the old font
    // stays in place and nothing is written to the profile.
    if (!made.CreateFontIndirect(&chosen)) return;
    font.DeleteObject();
    font.CreateFontIndirect(&chosen);
    const char* section = combo ? "ComboFont" : "ItemFont";
    CProfileStore& profile = GetProfileStore();
    // Face, height, weight, italic, underline and character set are written to the profile. The
    // height is stored exactly as the dialog returns it.
    profile.WriteProfileString(section, "FaceName", chosen.lfFaceName);
    profile.WriteProfileInt(section, "Size", static_cast<int>(chosen.lfHeight));
    profile.WriteProfileInt(section, "Weight", static_cast<int>(chosen.lfWeight));
    profile.WriteProfileInt(section, "Italic", chosen.lfItalic);
    profile.WriteProfileInt(section, "Underline", chosen.lfUnderline);
    profile.WriteProfileInt(section, "CharSet", chosen.lfCharSet & 0xFF);
    // A new combo font can change the combo box's height, so the list is placed again below it and
    // the combo box gets the focus back.
    if (combo) {
        m_combo.SetFont(&m_comboFont);
        PlaceControls();
        m_combo.SetFocus();
    } else {
        m_list.SetListFont(&m_listFont);
    }
    // Every view of the document repaints with kHintRepaint.
    if (CQueltDoc* doc = GetDocument()) doc->UpdateAllViews(nullptr, kHintRepaint);
}

void CItemListView::OnUndo() {
    CQueltDoc* doc = GetDocument();
    if (!doc) return;
    // The document undoes first; only then are all views told with kHintUndo.
    doc->Undo();
    doc->UpdateAllViews(nullptr, kHintUndo);
}

void CItemListView::OnSelectAll() {
    // Index -1 applies the selection to every row of the list.
    if (m_list.m_hWnd) m_list.SetSel(-1, TRUE);
}

void CItemListView::OnRedrawCurrentRow() {
    CQueltDoc* doc = GetDocument();
    if (!doc || !m_list.m_hWnd) return;
    const int current = doc->m_nCurrentCard;
    // Does nothing when the current card falls outside the list's rows: for example, card 10 in an
    // 8-row list.
    if (current < 0 || current >= m_list.GetCount()) return;
    CRect row;
    if (m_list.GetItemRect(current, &row) == LB_ERR) return;
    // Only the current card's row is invalidated, and UpdateWindow paints it before the method
    // returns.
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
    // The new last row becomes the caret and the only selected row. With 8 rows, every selection
    // is cleared and then row 7 is selected.
    m_list.SetCaretIndex(count - 1);
    m_list.SetSel(-1, FALSE);
    m_list.SetSel(count - 1, TRUE);
}

void CItemListView::OnReportActiveItem() {
    // Tells the document which item this pane shows.
    if (CQueltDoc* doc = GetDocument()) doc->m_nActiveItem = m_nItem;
}

void CItemListView::OnUpdateItemLength(CCmdUI* pCmdUI) {
    const long mode = GetProfileStore().GetProfileInt("View", "CItemLen", 0);
    // The View\CItemLen setting numbers the modes starting from ID_ITEM_LENGTH_MAX. Mode 0 checks
    // ID_ITEM_LENGTH_MAX, and mode 2 checks the id two above it. The setting is read on every
    // update.
    pCmdUI->SetCheck(mode == static_cast<long>(pCmdUI->m_nID) - ID_ITEM_LENGTH_MAX ? 1 : 0);
}

void CItemListView::OnUpdateHorizontalScroll(CCmdUI* pCmdUI) {
    CQueltDoc* doc = GetDocument();
    CView* beside = doc ? doc->FindViewBeside(this, IQueltDocView::kCardForm) : nullptr;
    auto* form = dynamic_cast<CQueltView*>(beside);
    // The check mirrors the card form's m_nHScrollMode. It is cleared when the view beside this
    // pane is not a CQueltView.
    pCmdUI->SetCheck(form && form->m_nHScrollMode ? 1 : 0);
}

// ---- Keys and the context menu --------------------------------------------------------------

BOOL CItemListView::PreTranslateMessage(MSG* pMsg) {
    // Only key-down messages are examined; every other message goes on to normal translation.
    if (pMsg->message != WM_KEYDOWN && pMsg->message != WM_SYSKEYDOWN) return FALSE;
    // HIWORD(lParam) holds the same key flags that OnKeyDown receives as nFlags, so both paths
    // look keys up alike.
    const int command = FindBoundCommand(static_cast<UINT>(pMsg->wParam), HIWORD(pMsg->lParam));
    if (command == 0) return FALSE;
    // The command is posted rather than sent, so it runs after this message returns. A bound key
    // is swallowed even when there is no main window.
    if (CWnd* main = GetCardFormHost().MainWindow())
        main->PostMessage(WM_COMMAND, static_cast<WPARAM>(command), 0);
    return TRUE;
}

BOOL CItemListView::SendBoundCommand(UINT nChar, UINT nFlags) {
    const int command = FindBoundCommand(nChar, nFlags);
    if (command == 0) return FALSE;
    // Unlike PreTranslateMessage, this sends the command and waits for it to finish.
    if (CWnd* main = GetCardFormHost().MainWindow())
        main->SendMessage(WM_COMMAND, static_cast<WPARAM>(command), 0);
    return TRUE;
}

void CItemListView::OnKeyDown(UINT nChar, UINT, UINT nFlags) {
    // A key with no binding gets the default handling.
    if (!SendBoundCommand(nChar, nFlags)) Default();
}

void CItemListView::OnSysKeyDown(UINT nChar, UINT, UINT nFlags) {
    // The Alt key alone (VK_MENU) always gets the default handling; any other system key is looked
    // up in the key table first.
    if (nChar == VK_MENU || !SendBoundCommand(nChar, nFlags)) Default();
}

void CItemListView::OnRButtonDown(UINT, CPoint point) {
    // The point arrives in client coordinates, but the popup menu needs screen coordinates.
    ClientToScreen(&point);
    ShowContextMenu(point);
}

void CItemListView::ShowContextMenu(CPoint screen) {
    // A pending card form edit is saved before the menu can run a command.
    SaveCardViewEdit();
    CMenu menu;
    if (!menu.LoadMenu(kPaneMenu)) return;
    // Nothing shows if the menu fails to load or has no such popup. This pane owns the popup, so a
    // chosen command comes in through this pane's OnCmdMsg.
    if (CMenu* sub = menu.GetSubMenu(kPaneSubmenu))
        sub->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, this);
}
