/*
 * Runs the print items dialog on a print setting. OnInitDialog builds a CPrnItemList over the
 * caller's header and setting. Each button passes a list-box line to that model, and Refill then
 * rebuilds both boxes from it, so the boxes keep no state of their own. The caller must set
 * m_pHeader and m_pProp before DoModal, because OnInitDialog dereferences them. OnProperties edits
 * one printed line's record in a list dialog or a property dialog, chosen by the setting's
 * PrintForm.
 */
#include "PrnItemDlg.h"

#include "Codec932.h"
#include "FrameWnd.h"
#include "HostServices.h"
#include "ListBox.h"
#include "PrintPropDlg.h"
#include "PrintProp.h"
#include "PrnItemList.h"
#include "PrnItemListDlg.h"
#include "QueltDoc.h"
#include "View.h"
#include "WinApp.h"

IMPLEMENT_DYNAMIC(CPrnItemDlg, CDialog)

BEGIN_MESSAGE_MAP(CPrnItemDlg, CDialog)
ON_BN_CLICKED(kAdd, OnAdd)
ON_LBN_DBLCLK(kAvailable, OnAdd)
ON_BN_CLICKED(kRemove, OnRemove)
ON_BN_CLICKED(kAll, OnAll)
ON_BN_CLICKED(kProperties, OnProperties)
ON_LBN_DBLCLK(kPrinted, OnProperties)
ON_BN_CLICKED(kUp, OnUp)
ON_BN_CLICKED(kDown, OnDown)
ON_CONTROL(LBN_SETFOCUS, kPrinted, OnPrintedFocus)
ON_CONTROL(LBN_SETFOCUS, kAvailable, OnAvailableFocus)
END_MESSAGE_MAP()

namespace {
// The document of the main window's active child frame.
CQueltDoc* ActivePrintItemsDoc() {
    // Any step can give null: a main window that is not a frame, no active frame, or a document of
    // another type.
    auto* main = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    CFrameWnd* frame = main ? main->GetActiveFrame() : nullptr;
    return frame ? dynamic_cast<CQueltDoc*>(frame->GetActiveDocument()) : nullptr;
}
}  // namespace

CPrnItemDlg::CPrnItemDlg(CWnd* pParent) : CDialog(117, pParent) {}
CPrnItemDlg::~CPrnItemDlg() = default;

BOOL CPrnItemDlg::PromptBeforePrinting(CQueltDoc& doc, CPrintProp& prop, CView* view) {
    // The copy is taken before the dialog runs, so the comparison below catches changes whether
    // the dialog ended with OK or Cancel.
    const CPrintProp before = prop;
    CPrnItemDlg dlg(view);
    dlg.m_pHeader = &doc.GetData().m_header;
    dlg.m_pProp = &prop;
    dlg.m_pWidthDoc = &doc;
    const INT_PTR result = dlg.DoModal();
    // The dialog edits the setting in place, so its changes are the file's whichever way it ended.
    if (!(prop == before)) {
        doc.GetData().m_property.m_property = 1;
        doc.SetModifiedFlag(TRUE);
    }
    // Only OK lets printing go ahead. The setting's changes are kept in either case.
    return result == IDOK;
}

BOOL CPrnItemDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow();
    m_list = std::make_unique<CPrnItemList>(*m_pHeader, *m_pProp);
    CQueltDoc* widthDoc = m_pWidthDoc;
    // The lambda looks up the active document on each call. Widths therefore come from whichever
    // document is active when an item is added, and from the caller's document only when none is
    // active.
    m_list->m_listWidth = [widthDoc](int item) {
        CQueltDoc* doc = ActivePrintItemsDoc();
        if (!doc) doc = widthDoc;
        return doc ? doc->GetListPrintWidth(item) : 0;
    };
    // The dialog opens with the first available line selected and no printed line selected.
    Refill(0, -1);
    if (m_pProp->PrintForm == 0) GetDlgItem(kProperties)->EnableWindow(FALSE);
    return TRUE;
}

// A line outside its box leaves that box with no selection. For example, after the last available
// item is added, the old index equals the new count.
void CPrnItemDlg::Refill(int availableLine, int printedLine) {
    auto* available = static_cast<CListBox*>(GetDlgItem(kAvailable));
    auto* printed = static_cast<CListBox*>(GetDlgItem(kPrinted));
    available->ResetContent();
    for (int i = 0; i < m_list->AvailableCount(); ++i)
        available->AddString(m_list->ItemName(m_list->AvailableItem(i)));
    printed->ResetContent();
    for (int i = 0; i < m_list->PrintedCount(); ++i) printed->AddString(m_list->ItemName(m_list->PrintedItem(i)));
    if (availableLine >= 0 && availableLine < available->GetCount()) available->SetCurSel(availableLine);
    if (printedLine >= 0 && printedLine < printed->GetCount()) printed->SetCurSel(printedLine);
}

void CPrnItemDlg::EnablePrintedButtons(BOOL enable) {
    for (int id : {kProperties, kUp, kDown}) GetDlgItem(id)->EnableWindow(enable);
}

void CPrnItemDlg::OnAdd() {
    const int line = static_cast<CListBox*>(GetDlgItem(kAvailable))->GetCurSel();
    const int printed = static_cast<CListBox*>(GetDlgItem(kPrinted))->GetCurSel();
    // The same index is selected again after the add, which now lands on the item that moved up
    // into that line. Repeated clicks therefore add items in order down the list.
    if (m_list->Add(line)) Refill(line, printed);
}

void CPrnItemDlg::OnRemove() {
    const int available = static_cast<CListBox*>(GetDlgItem(kAvailable))->GetCurSel();
    const int line = static_cast<CListBox*>(GetDlgItem(kPrinted))->GetCurSel();
    // The printed selection keeps its index, so it moves onto the next printed item.
    if (m_list->Remove(line)) Refill(available, line);
}

void CPrnItemDlg::OnAll() {
    m_list->AddAll();
    // The available selection is dropped because that box is now empty.
    Refill(-1, static_cast<CListBox*>(GetDlgItem(kPrinted))->GetCurSel());
}

void CPrnItemDlg::MoveSelection(int delta) {
    const int available = static_cast<CListBox*>(GetDlgItem(kAvailable))->GetCurSel();
    const int line = static_cast<CListBox*>(GetDlgItem(kPrinted))->GetCurSel();
    // The selection follows the moved item. At the top or bottom, Move refuses and nothing is
    // refilled.
    if (m_list->Move(line, delta)) Refill(available, line + delta);
}

void CPrnItemDlg::OnProperties() {
    const int line = static_cast<CListBox*>(GetDlgItem(kPrinted))->GetCurSel();
    if (line < 0 || line >= m_list->PrintedCount()) return;
    // Printed line i maps to record i because CPrnItemList keeps the numbers and records the same
    // length and moves them together.
    CPrintItemProp& record = *m_pProp->GetItemProp(line);
    // The name field shows the item's name, not the record's, so OK writes the shown name.
    const CString name = m_list->ItemName(m_list->PrintedItem(line));
    // PrintForm 0 edits only name, width and alignment in the list dialog. Any other form uses the
    // property dialog.
    if (m_pProp->PrintForm == 0) {
        CPrnItemListDlg dlg(this);
        dlg.m_nScreenWidths = m_pProp->GetListWidthFollowsScreen();
        dlg.m_strName = name;
        dlg.m_nWidth = record.Width;
        dlg.m_nAlign = record.Align;
        // Cancel leaves the record untouched.
        if (dlg.DoModal() != IDOK) return;
        record.Name = dlg.m_strName;
        record.Width = dlg.m_nWidth;
        record.Align = dlg.m_nAlign;
        return;
    }
    CPrintPropDlg dlg(this);
    dlg.m_nLayoutCard = m_nLayoutCard;
    dlg.m_strName = name;
    dlg.m_strFirst = record.FirstStr;
    dlg.m_strEnd = record.EndStr;
    dlg.m_nIsItem = record.IsItem;
    dlg.m_nIsLine = record.IsLine;
    dlg.m_nIsEnter = record.IsEnter;
    dlg.m_nCharSpace = record.CharSpace;
    dlg.m_nIsVert = record.IsVert;
    dlg.m_nFrame = record.IsBoxed() ? 1 : 0;
    if (dlg.DoModal() != IDOK) return;
    record.Name = dlg.m_strName;
    record.FirstStr = dlg.m_strFirst;
    record.EndStr = dlg.m_strEnd;
    record.IsItem = dlg.m_nIsItem;
    record.IsLine = dlg.m_nIsLine;
    record.IsEnter = dlg.m_nIsEnter;
    record.CharSpace = dlg.m_nCharSpace;
    record.IsVert = dlg.m_nIsVert;
    // Only bit 0 of Options follows the frame box; all other bits are kept.
    record.Options = (record.Options & ~1u) | (dlg.m_nFrame ? 1u : 0u);
}

void CPrnItemDlg::OnOK() {
    // OK is refused with a message while nothing is printed, so the dialog stays open.
    if (m_list->PrintedCount() == 0) {
        AfxMessageBox(SJ("印刷項目がありません"));
        return;
    }
    CDialog::OnOK();
}
