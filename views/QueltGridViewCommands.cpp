// CQueltGridView: the command table, the card-line clipboard commands and their update
// handlers.
#include <cstring>
#include <string_view>
#include <vector>

#include "CommandIds.h"
#include "FrameWnd.h"
#include "CalcInputDlg.h"
#include "CardLineClipboard.h"
#include "CardNoDlg.h"
#include "Clipboard.h"
#include "CmdUI.h"
#include "Codec932.h"
#include "DataChange.h"
#include "DateOptions.h"
#include "DateTimeDlg.h"
#include "FileDialogEx.h"
#include "FontDialog.h"
#include "HostServices.h"
#include "PasteModeDlg.h"
#include "PrintFormDlg.h"
#include "ProfileStore.h"
#include "QueltDoc.h"
#include "QueltGridView.h"
#include "HistDlg.h"
#include "QueltHints.h"
#include "UnicodeClipboard.h"
#include "UGCell.h"
#include "UGGridInfo.h"
#include "WinApp.h"

// Each command of the list is routed here to one handler. ID_ITEM_NEXT, which the card form's edit
// sends after Enter, opens the grid's editor on the current cell. Cut, copy and clear, in both the
// range and the card-line forms, share one enable rule. Undo and redo stay enabled here, and
// OnUndo itself checks whether an undo is armed.
BEGIN_MESSAGE_MAP(CQueltGridView, CView)
ON_WM_CREATE()
ON_WM_ERASEBKGND()
ON_WM_SIZE()
ON_WM_SETFOCUS()
ON_MESSAGE(WM_IME_NOTIFY, OnImeNotify)
ON_COMMAND(ID_CARD_NEXT, OnNextCard)
ON_COMMAND(ID_CARD_PREV, OnPrevCard)
ON_COMMAND(ID_ITEM_NEXT, OnEditCell)
ON_COMMAND(ID_CARD_DELETE, OnDeleteCards)
ON_COMMAND(ID_CARD_FIRST, OnFirstCard)
ON_COMMAND(ID_CARD_LAST, OnLastCard)
ON_COMMAND(ID_OPTION_REFRESH_LIST, OnRefill)
ON_COMMAND(ID_CARD_CUT, OnCutCards)
ON_COMMAND(ID_CARD_COPY, OnCopyCards)
ON_COMMAND(ID_CARD_PASTE, OnPasteCards)
ON_COMMAND(ID_VIEW_SWITCH_LIST_CARD, OnSwitchToCard)
ON_COMMAND(ID_OPTION_FONT, OnFont)
ON_COMMAND(ID_CARD_APPEND_PASTE, OnAppendPaste)
ON_COMMAND(ID_EDIT_INSERT_DATE_TIME, OnInsertDateTime)
ON_COMMAND(ID_EDIT_INSERT_FILE_NAME, OnInsertFileName)
ON_COMMAND(ID_DATA_OPEN_AS_FILE, OnOpenValue)
ON_COMMAND(ID_REPORT_ACTIVE_ITEM, OnActiveItem)
ON_COMMAND(ID_OPTION_FREEZE_COLUMNS, OnFreeze)
ON_COMMAND(ID_MARK_TOGGLE, OnMark)
ON_COMMAND(ID_VIEW_ABSOLUTE_NUMBERS, OnAbsoluteNumbering)
ON_COMMAND(ID_EDIT_INSERT_NOW, OnInsertNow)
ON_COMMAND(ID_LIST_SUM_SELECTION, OnSumSelection)
ON_COMMAND(ID_OPTION_INCREMENTAL_SEARCH, OnIncreSearch)
ON_COMMAND(ID_VIEW_UPDATE_CHOICES, OnReloadChoices)
ON_COMMAND(ID_EDIT_CALCULATE, OnCalcInput)
ON_COMMAND(ID_VIEW_FIT_WIDTHS, OnFitWidths)
ON_COMMAND(ID_VIEW_STORE_WIDTHS, OnStoreWidths)
ON_COMMAND(ID_OPTION_PASTE_MODE, OnPasteMode)
ON_COMMAND(ID_VIEW_WIDEN_COLUMN, OnWiden)
ON_COMMAND(ID_VIEW_NARROW_COLUMN, OnNarrow)
ON_COMMAND(ID_EDIT_CLEAR, OnClear)
ON_COMMAND(ID_EDIT_COPY, OnCopy)
ON_COMMAND(ID_EDIT_CUT, OnCut)
ON_COMMAND(ID_EDIT_PASTE, OnPaste)
ON_COMMAND(ID_EDIT_UNDO, OnUndo)
ON_COMMAND(ID_EDIT_REDO, OnRedo)
ON_COMMAND(ID_CARD_GO_TO_NUMBER, OnGoToCardNumber)
ON_COMMAND(ID_ITEM_DELETE, OnDeleteItems)
ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateRangeCommand)
ON_UPDATE_COMMAND_UI(ID_CARD_CUT, OnUpdateRangeCommand)
ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateRangeCommand)
ON_UPDATE_COMMAND_UI(ID_CARD_COPY, OnUpdateRangeCommand)
ON_UPDATE_COMMAND_UI(ID_EDIT_CLEAR, OnUpdateRangeCommand)
ON_UPDATE_COMMAND_UI(ID_CARD_DELETE, OnUpdateDeleteCards)
ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, OnUpdateAlways)
ON_UPDATE_COMMAND_UI(ID_EDIT_REDO, OnUpdateAlways)
ON_UPDATE_COMMAND_UI(ID_OPTION_FREEZE_COLUMNS, OnUpdateFreeze)
ON_UPDATE_COMMAND_UI(ID_VIEW_ABSOLUTE_NUMBERS, OnUpdateAbsoluteNumbering)
ON_UPDATE_COMMAND_UI(ID_OPTION_INCREMENTAL_SEARCH, OnUpdateIncreSearch)
// Commands whose dialogs or operations come with later work.
ON_COMMAND(ID_FILE_PRINT_FORM, OnPrintForm)
ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrintPreview)
ON_COMMAND(ID_EDIT_HISTORY, OnEditHistory)
ON_COMMAND(ID_ITEM_PROPERTIES, OnItemProperties)
END_MESSAGE_MAP()


// ---------------------------------------------------------------------------------------------
// Moves.

void CQueltGridView::OnNextCard() {
    CQueltDoc* doc = GetDocument();
    // The limit comes from the document's active card against the displayed card count less one,
    // while the step is taken from the grid's current row. On the last displayed card nothing
    // moves.
    if (doc && doc->ActiveCardIndex() < doc->m_data.DisplayCardCount() - 1) m_grid.MoveToRow(m_grid.CurrentRow() + 1);
}

void CQueltGridView::OnPrevCard() {
    CQueltDoc* doc = GetDocument();
    // Nothing moves on the first card.
    if (doc && doc->ActiveCardIndex() > 0) m_grid.MoveToRow(m_grid.CurrentRow() - 1);
}

void CQueltGridView::OnEditCell() { m_grid.BeginEditCurrent(); }

void CQueltGridView::OnFirstCard() { m_grid.MoveToCell(0, 0); }

void CQueltGridView::OnLastCard() {
    CQueltDoc* doc = GetDocument();
    // With no displayed cards this asks for row -1.
    if (doc) m_grid.MoveToRow(doc->m_data.DisplayCardCount() - 1);
}

void CQueltGridView::OnRefill() { RefillGrid(); }

void CQueltGridView::OnSwitchToCard() {
    // Sent, not posted: the main window handles the switch to the card view before this returns.
    if (CWnd* main = AfxGetMainWnd()) main->SendMessage(WM_COMMAND, ID_VIEW_CARD, 0);
}

void CQueltGridView::OnActiveItem() {
    // Stores the current column as the document's active item.
    if (CQueltDoc* doc = GetDocument()) doc->m_nActiveItem = m_grid.CurrentColumn();
}

// ---------------------------------------------------------------------------------------------
// Cards as comma lines.

void CQueltGridView::OnCopyCards() {
    CUIntArray rows;
    GetSelectedRows(rows);
    CQueltDoc* doc = GetDocument();
    // With no selected displayed rows nothing is copied.
    if (!doc || rows.GetSize() == 0) return;
    CCardLineClipboard::Copy(m_hWnd, doc->m_data, rows);
}

void CQueltGridView::OnCutCards() {
    CQueltDoc* doc = GetDocument();
    // The last displayed card is never cut, matching the rule OnUpdateDeleteCards shows in the
    // menu.
    if (!doc || doc->m_data.DisplayCardCount() <= 1) return;
    CUIntArray rows;
    if (GetSelectedRows(rows) == 0) return;
    CDataChange change(*doc);
    // The snapshot comes before any change so that the whole cut can be undone.
    change.Snapshot();
    // The copy must run before DeleteCards: it reads the selection again, and those rows still
    // hold the cut cards.
    OnCopyCards();
    doc->m_data.DeleteCards(rows);
    // A file is never left without a card.
    if (doc->m_data.DisplayCardCount() == 0 && doc->m_data.GetAllCardCount() == 0) doc->m_data.AddEmptyCard();
    change.Commit(kHintItemsChanged);
}

void CQueltGridView::OnPasteCards() {
    CQueltDoc* doc = GetDocument();
    if (!doc) return;
    CWaitCursor wait;
    std::vector<Quelt> cards;
    // The clipboard text is split into cards with as many values as the file has items. When
    // nothing parses, no undo snapshot is taken and nothing changes.
    CCardLineClipboard::Parse(CCardLineClipboard::ReadText(), doc->m_data.GetItemCount(), cards);
    if (cards.empty()) return;
    CDataChange change(*doc);
    change.Snapshot();
    CQueltData& data = doc->m_data;
    // The lines go in before the current card as one block, in their order; without a card
    // there they go at the end.
    if (doc->m_nCurrentCard < data.DisplayCardCount()) {
        data.AddCardsBefore(doc->m_nCurrentCard, cards);
    } else {
        for (const Quelt& card : cards) data.AppendCard(card);
    }
    // The current index moves on by the number of pasted cards less one. With current card 3 and
    // two lines, they go in at 3 and 4 and the current index becomes 4. With five cards and
    // current 5, they are appended at 5 and 6 and the index becomes 6.
    doc->m_nCurrentCard += static_cast<int>(cards.size()) - 1;
    change.Commit(kHintItemsChanged);
}

void CQueltGridView::OnAppendPaste() {
    CQueltDoc* doc = GetDocument();
    if (!doc) return;
    CWaitCursor wait;
    std::vector<Quelt> cards;
    CCardLineClipboard::Parse(CCardLineClipboard::ReadText(), doc->m_data.GetItemCount(), cards);
    if (cards.empty()) return;
    CDataChange change(*doc);
    change.Snapshot();
    for (const Quelt& card : cards) doc->m_data.AppendCard(card);
    // After an append the last card, the last pasted one, is current.
    doc->m_nCurrentCard = doc->m_data.DisplayCardCount() - 1;
    change.Commit(kHintItemsChanged);
}

// ---------------------------------------------------------------------------------------------
// Marks, numbering, switches.

void CQueltGridView::OnMark() {
    CQueltDoc* doc = GetDocument();
    if (!doc) return;
    CUIntArray rows;
    GetSelectedRows(rows);
    // Each selected card's mark flips, and its row heading is set again to show it.
    for (INT_PTR i = rows.GetSize() - 1; i >= 0; --i) {
        Quelt* card = doc->m_data.WritableCardAt(static_cast<int>(rows[i]));
        card->SetMark(card->IsMarked() ? 0 : 1);
        m_grid.SetRowHeading(static_cast<int>(rows[i]));
    }
    // The grid repaints once after all rows. The marks hint then goes to every view, since a null
    // sender excludes none.
    m_grid.RepaintAllParts();
    Hint(nullptr, kHintMarks);
}

void CQueltGridView::OnAbsoluteNumbering() {
    // The numbering choice is toggled and stored in the profile. Every row heading is rebuilt, and
    // hint 0 makes each list view repaint.
    m_grid.SetAbsoluteNumbering(!m_grid.IsAbsoluteNumbering());
    GetProfileStore().WriteProfileInt("View", "LisrCardNoAbsolute", m_grid.IsAbsoluteNumbering());
    m_grid.SetAllRowHeadings();
    Hint(nullptr, 0);
}

void CQueltGridView::OnUpdateAbsoluteNumbering(CCmdUI* ui) { ui->SetCheck(m_grid.IsAbsoluteNumbering()); }

void CQueltGridView::OnIncreSearch() {
    // The switch is kept in the same profile key the constructor reads. OnImeNotify checks it
    // before opening the search on a composition.
    m_increSearch = m_increSearch ? 0 : 1;
    GetProfileStore().WriteProfileInt("System", "ListIncreSearch", m_increSearch);
}

void CQueltGridView::OnUpdateIncreSearch(CCmdUI* ui) {
    // Always enabled; the check shows the current switch.
    ui->Enable(TRUE);
    ui->SetCheck(m_increSearch);
}

void CQueltGridView::OnReloadChoices() {
    CQueltDoc* doc = GetDocument();
    if (!doc) return;
    CQueltData& data = doc->m_data;
    int any = 0;
    for (int i = 0; i < data.GetItemCount(); ++i) {
        CItemProperty& prop = data.m_header.GetItemProperty(i);
        // Only items whose choices come from a referenced file are reloaded.
        if (!prop.IsFileReferenceChoice()) continue;
        prop.ReloadReferencedData();
        any = 1;
    }
    // The grid is filled again only when at least one item reloaded.
    if (any) m_grid.SetData(&data);
}

void CQueltGridView::OnPasteMode() {
    CPasteModeDlg dlg(this);
    // A stored mode outside 0 to 2 opens the dialog on mode 1. The mode is stored only when the
    // dialog is accepted.
    dlg.m_nMode = m_textPasteMode < 0 || m_textPasteMode > 2 ? 1 : m_textPasteMode;
    if (dlg.DoModal() != IDOK) return;
    m_textPasteMode = dlg.m_nMode;
    GetProfileStore().WriteProfileInt("System", "TextPasteMode", m_textPasteMode);
}

// ---------------------------------------------------------------------------------------------
// Widths and the font.

void CQueltGridView::OnFitWidths() {
    CQueltDoc* doc = GetDocument();
    if (!doc) return;
    // A confirmation comes first, because measuring every cell of every displayed card can take
    // long.
    if (AfxMessageBox(SJ("一覧表の幅を最適化しますか？\n注：カード数が多い場合には時間がかかる場合があります"),
                      MB_OKCANCEL) != IDOK)
        return;
    CWaitCursor wait;
    const int items = doc->m_data.GetItemCount();
    // With no items there is nothing to fit.
    if (items <= 0) return;
    // Painting is off while the widths are measured and set, then the whole grid is painted once.
    m_grid.SetPaintEnabled(0);
    m_grid.FitColumnsToText(0, items - 1, doc->m_data.DisplayCardCount(), 1);
    m_grid.SetPaintEnabled(1);
    m_grid.RepaintAll();
}

void CQueltGridView::OnStoreWidths() {
    CQueltDoc* doc = GetDocument();
    if (!doc) return;
    for (int i = 0; i < doc->m_data.GetItemCount(); ++i) {
        CItemProperty& prop = doc->m_data.m_header.GetItemProperty(i);
        // Each column's current width becomes its item's stored list width. SetColWidth then
        // prefers that width over the fitted one on the next layout.
        prop.m_isListWidth = 1;
        prop.m_listWidth = m_grid.ColumnWidthOf(i);
        // An item's own setting, kept in the settings file when the file is saved.
        prop.m_isProperty = 1;
    }
    // The widths live in the item properties, so the document is marked modified, and the message
    // tells the user that saving keeps them.
    doc->SetModifiedFlag(TRUE);
    AfxMessageBox(SJ("幅を記録しました。ファイルを保存することで幅も保存されます。"));
}

void CQueltGridView::OnWiden() {
    const int column = m_grid.CurrentColumn();
    if (column < 0) return;
    // One unit wider, then laid out and repainted at once.
    m_grid.SetColumnWidthAt(column, m_grid.ColumnWidthOf(column) + 1);
    m_grid.AdjustLayout();
    m_grid.Invalidate();
    m_grid.RepaintAll();
}

void CQueltGridView::OnNarrow() {
    const int column = m_grid.CurrentColumn();
    if (column < 0) return;
    const int width = m_grid.ColumnWidthOf(column);
    // Narrowing stops at zero: a width of 1 becomes 0 and stays there.
    if (width > 0) m_grid.SetColumnWidthAt(column, width - 1);
    m_grid.AdjustLayout();
    m_grid.Invalidate();
    m_grid.RepaintAll();
}

void CQueltGridView::OnFont() {
    LOGFONT lf{};
    // The dialog opens on the list font now in use.
    m_listFont.GetLogFont(&lf);
    CFontDialog dlg(&lf, CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT, nullptr, this);
    if (dlg.DoModal() != IDOK) return;
    LOGFONT chosen{};
    dlg.GetCurrentFont(&chosen);
    m_listFont.DeleteObject();
    if (!m_listFont.CreateFontIndirect(&chosen)) return;
    // The grid takes the new font before the row height is measured from it. The column widths are
    // then fitted to text drawn in it.
    m_grid.SetGridFont(&m_listFont);
    SetRowHeight();
    SetColWidth();
    CProfileStore& profile = GetProfileStore();
    // The profile's LFont section is written, so the list font is built from the same values the
    // next time a list view is created.
    profile.WriteProfileString("LFont", "FaceName", chosen.lfFaceName);
    profile.WriteProfileInt("LFont", "Size", static_cast<int>(chosen.lfHeight));
    profile.WriteProfileInt("LFont", "Weight", static_cast<int>(chosen.lfWeight));
    profile.WriteProfileInt("LFont", "Italic", chosen.lfItalic);
    profile.WriteProfileInt("LFont", "Underline", chosen.lfUnderline);
    profile.WriteProfileInt("LFont", "CharSet", chosen.lfCharSet & 0xFF);
    // Hint 0 makes every list view repaint with the new sizes.
    Hint(nullptr, 0);
}

// ---------------------------------------------------------------------------------------------
// Texts written into the current cell: a file name, a date and time, a computed answer.

bool CQueltGridView::CurrentCardCell(int& column, int& row) {
    CQueltDoc* doc = GetDocument();
    // Both outputs are set even when the answer is false. True only with a document, a column
    // below the item count and a row below the displayed card count.
    column = m_grid.CurrentColumn();
    row = m_grid.CurrentRow();
    return doc && column >= 0 && row >= 0 && row < doc->m_data.DisplayCardCount() &&
           column < doc->m_data.GetItemCount();
}

void CQueltGridView::WriteCurrentCell(const CString& text) {
    int column = 0, row = 0;
    if (!CurrentCardCell(column, row)) return;
    CQueltDoc* doc = GetDocument();
    const Quelt* card = doc->m_data.CardAt(row);
    // A card holding fewer values than the column needs counts as different. For a card with 3
    // values and column 4, the text is written even when empty.
    if (column < card->GetCount() && text == card->GetValue(column)) return;
    // The undo copy is taken only when the value really changes.
    doc->SaveUndo();
    doc->m_data.WritableCardAt(row)->SetValue(column, text);
    doc->m_data.NoteChanged();
    m_grid.PutCellText(column, row, text);
    m_grid.RepaintCell(column, row);
    // This view sends the hint as its sender, so only the other views, the card form among them,
    // show the new value.
    Hint(this, kHintFormShowValues);
    doc->SetModifiedFlag(TRUE);
}

void CQueltGridView::OnInsertFileName() {
    int column = 0, row = 0;
    if (!CurrentCardCell(column, row)) return;
    // The chosen file's full path becomes the cell's text; cancelling leaves the cell as it was.
    CFileDialogEx dlg(TRUE, nullptr, "*.*", 0x1004, SJ("全てのﾌｧｲﾙ(*.*) |*.*||"), this);
    const CString title = SJ("ファイル名の挿入");
    dlg.m_ofn.lpstrTitle = title;
    if (dlg.DoModal() != IDOK) return;
    WriteCurrentCell(dlg.GetPathName());
}

void CQueltGridView::OnEditHistory() {
    CQueltDoc* doc = GetDocument();
    int column = 0, row = 0;
    // Without a current cell on a displayed card, the user is asked to choose an item.
    if (!doc || !CurrentCardCell(column, row)) {
        AfxMessageBox(SJ("項目を選択してください"));
        return;
    }
    CHistDlg dlg(this);
    dlg.m_pData = &doc->m_data;
    dlg.m_nItem = column;
    if (dlg.DoModal() != IDOK) return;
    const Quelt* card = doc->m_data.CardAt(row);
    // The dialog offers the edit history of the current column. Picking the value the card already
    // holds writes nothing.
    if (column < card->GetCount() && dlg.m_strText == card->GetValue(column)) return;
    doc->SaveUndo();
    doc->m_data.WritableCardAt(row)->SetValue(column, dlg.m_strText);
    doc->m_data.NoteChanged();
    // The cell is rebuilt from the card rather than from the text, and linked items of the row are
    // refreshed after it.
    m_grid.SetCellFromCard(column, row);
    m_grid.RepaintCell(column, row);
    m_grid.RefreshLinkedItems(column, row);
    Hint(this, kHintFormShowValues);
    doc->SetModifiedFlag(TRUE);
}

void CQueltGridView::OnInsertDateTime() {
    int column = 0, row = 0;
    if (!CurrentCardCell(column, row)) return;
    // The undo copy is taken only once the text is written: a cancelled dialog keeps the one
    // there is.
    CDateTimeDlg dlg(this);
    if (dlg.DoModal() != IDOK) return;
    WriteCurrentCell(dlg.m_strText);
}

void CQueltGridView::OnInsertNow() {
    int column = 0, row = 0;
    if (!CurrentCardCell(column, row)) return;
    CDateOptions options;
    // The date options are loaded for each use, so the current time is written in the format last
    // stored.
    options.Load();
    WriteCurrentCell(options.ComposeText(COleDateTime::GetCurrentTime()));
}

void CQueltGridView::OnCalcInput() {
    int column = 0, row = 0;
    if (!CurrentCardCell(column, row)) return;
    CCalcInputDlg dlg(this);
    if (dlg.DoModal() != IDOK) return;
    WriteCurrentCell(dlg.m_strAnswer);
}

void CQueltGridView::OnOpenValue() {
    CQueltDoc* doc = GetDocument();
    const int column = m_grid.CurrentColumn(), row = m_grid.CurrentRow();
    // Only negative positions are rejected here; the shown text is passed on as it is.
    if (!doc || column < 0 || row < 0) return;
    // The cell's text as shown, opened by the desktop's opener; the card data stays as it is.
    CUGCell cell;
    m_grid.GetCellMerged(column, row, &cell);
    doc->OpenItemValue(cell.GetTextString());
}

// ---------------------------------------------------------------------------------------------
// Undo.

void CQueltGridView::OnUndo() {
    CQueltDoc* doc = GetDocument();
    // Nothing happens unless the document has an undo armed.
    if (!doc || !doc->m_nUndoArmed) return;
    doc->Undo();
    // All views hear the undo hint, and the focus comes back to the list, whose OnSetFocus hands
    // it to the grid.
    Hint(nullptr, kHintUndo);
    SetFocus();
}

void CQueltGridView::OnRedo() {
    // Sends the undo hint to all views and takes back the focus.
    Hint(nullptr, kHintUndo);
    SetFocus();
}

// ---------------------------------------------------------------------------------------------
// A card by its number, and deleting the items of selected columns.

void CQueltGridView::OnGoToCardNumber() {
    CQueltDoc* doc = GetDocument();
    if (!doc) return;
    CCardNoDlg dlg(this);
    // The dialog counts from 1 up to the displayed card count; the index is the number less one.
    dlg.m_nMax = doc->m_data.DisplayCardCount();
    dlg.m_nNumber = static_cast<UINT>(doc->ActiveCardIndex() + 1);
    if (dlg.DoModal() != IDOK) return;
    doc->MoveToCard(static_cast<int>(dlg.m_nNumber) - 1);
    // The grid follows the document's active index, not the typed number, so any change the
    // document makes to the index shows in the list.
    m_grid.MoveToRow(doc->ActiveCardIndex());
}

void CQueltGridView::OnDeleteItems() {
    CQueltDoc* doc = GetDocument();
    if (!doc) return;
    // The columns of the selected cells in the first selected row.
    CUIntArray columns;
    int column = 0, row = 0;
    int firstRow = -1;
    // A return of 0 means a selected cell was found. Columns are gathered only from the first
    // selected row, and each column once, by a scan of those gathered so far.
    for (int r = m_grid.FirstSelectedCell(&column, &row); r == 0; r = m_grid.NextSelectedCell(&column, &row)) {
        if (firstRow < 0) firstRow = row;
        if (row != firstRow || column < 0) continue;
        bool seen = false;
        for (UINT c : columns) seen = seen || c == static_cast<UINT>(column);
        if (!seen) columns.Add(static_cast<UINT>(column));
    }
    // At least one item must remain, so a selection covering every column is refused with a
    // message.
    if (columns.GetSize() >= doc->m_data.GetItemCount()) {
        AfxMessageBox(SJ("全項目削除は出来ません"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // With no column or one column selected, the document deletes its current item; only two or
    // more selected columns are deleted as a set.
    if (columns.GetSize() <= 1) {
        doc->DeleteCurrentItem();
    } else {
        doc->DeleteItems(columns);
    }
}

// ---------------------------------------------------------------------------------------------
// The grid following the document's card and item commands.

void CQueltGridView::MoveToCell(int column, int row) {
    m_grid.MoveToCell(column, row);
    // The selection is dropped after the move.
    m_grid.DropSelection();
}

// A selection made before the columns moved would name other items now: it is dropped.
void CQueltGridView::ItemInserted(int n) {
    m_grid.InsertColumnAt(n);
    m_grid.DropSelection();
    m_grid.RefreshColumnHeadings();
    m_grid.AdjustLayout();
    m_grid.RepaintAll();
}

void CQueltGridView::ItemDeleted(int n, int next, int row) {
    m_grid.RemoveColumnAt(n);
    m_grid.DropSelection();
    m_grid.RefreshColumnHeadings();
    m_grid.AdjustLayout();
    // After a removal the grid moves to the given column of the row, unless next is negative.
    if (next >= 0) m_grid.MoveToCell(next, row);
    m_grid.RepaintAll();
}

void CQueltGridView::ItemsExchanged(int a, int b, int moved, int row) {
    m_grid.ResyncMovedColumn(a, b);
    m_grid.RefreshColumnHeadings();
    m_grid.MoveToCell(moved, row);
    m_grid.DropSelection();
    // The moved column is selected whole, from row 0 down to the grid's last row.
    m_grid.SelectBlock(moved, 0, moved, m_grid.RowCount() - 1);
    m_grid.RepaintAll();
}

// ---------------------------------------------------------------------------------------------
// Update handlers.

int CQueltGridView::FirstSelectedRow() {
    int column = 0, row = 0;
    // -1 when no cell is selected.
    if (m_grid.FirstSelectedCell(&column, &row) != 0) return -1;
    return row;
}

void CQueltGridView::OnUpdateRangeCommand(CCmdUI* ui) {
    CQueltDoc* doc = GetDocument();
    const int row = FirstSelectedRow();
    // Enabled only when the first selected cell lies on a displayed card; a selection that starts
    // past the displayed cards leaves these commands disabled.
    ui->Enable(doc && row >= 0 && row < doc->m_data.DisplayCardCount());
}

void CQueltGridView::OnUpdateDeleteCards(CCmdUI* ui) {
    CQueltDoc* doc = GetDocument();
    const int row = FirstSelectedRow();
    // Also needs at least two displayed cards, the same limit OnCutCards keeps.
    ui->Enable(doc && row >= 0 && row < doc->m_data.DisplayCardCount() && doc->m_data.DisplayCardCount() >= 2);
}

void CQueltGridView::OnPrintForm() {
    // The print form dialog works on the document's print settings.
    if (CQueltDoc* doc = GetDocument()) CPrintFormDlg::RunForDocument(*doc, this);
}

void CQueltGridView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
    // The print job prepares the device context only during a print run with print information;
    // the screen goes to the base view.
    if (pInfo && m_printJob.IsPrinting())
        m_printJob.OnPrepareDC(pDC, pInfo);
    else
        CView::OnPrepareDC(pDC, pInfo);
}

void CQueltGridView::ReactivatePrintFrame() {
    // An argument of -1 lets the frame show itself in its usual state.
    if (CFrameWnd* frame = GetParentFrame()) frame->ActivateFrame(-1);
}

void CQueltGridView::OnUpdateAlways(CCmdUI* ui) { ui->Enable(TRUE); }
