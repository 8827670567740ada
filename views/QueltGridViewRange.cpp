// CQueltGridView: copy, cut, clear and paste of cell ranges, deleting the cards of the selected
// rows, and the statistics of the selected cells.
#include <algorithm>
#include <string_view>
#include <vector>

#include "CardLineClipboard.h"
#include "Clipboard.h"
#include "Codec932.h"
#include "CommandIds.h"
#include "HostServices.h"
#include "NumberText.h"
#include "QueltDoc.h"
#include "QueltGridView.h"
#include "QueltHints.h"
#include "SumSimpleDlg.h"
#include "UnicodeClipboard.h"
#include "WinApp.h"

namespace {
// The registered clipboard format name that OnCopy writes the comma form under and OnPaste looks
// for first; registering the same name in both places yields the same format id.
constexpr char kCsvFormat[] = "Csv";

// Copies the text's bytes into a movable, zero-filled global block one byte longer than the text,
// so the block always ends in a zero byte as clipboard text must; returns null when the allocation
// fails.
HGLOBAL BlockOf(const CString& text) {
    const auto length = static_cast<std::size_t>(text.GetLength());
    HGLOBAL block = GlobalAlloc(GHND, length + 1);
    if (!block) return nullptr;
    std::memcpy(GlobalLock(block), text.GetString(), length);
    GlobalUnlock(block);
    return block;
}

// Shown by OnPaste when the selection's shape and the parsed data's size fit none of its cases;
// nothing has been written by then.
void SizeMessage() { AfxMessageBox(SJ("貼付る領域の大きさが貼り付けるデータの大きさと違います"), MB_OK); }
}  // namespace

// ---------------------------------------------------------------------------------------------
// Range texts and copy.

void CQueltGridView::BuildRangeText(CString& text, int form) {
    // Appends the selected cells to text row by row. Form 0 gives comma-separated, double-quoted
    // fields with LF row ends; any other form gives tab-separated fields with CRLF row ends and
    // quotes only values holding a tab. A new row starts whenever the enumeration reports a
    // different row, so the enumeration's order decides the layout. Example: a 2x2 selection
    // holding a, b / c, d gives "a","b" LF "c","d" LF in form 0.
    CQueltDoc* doc = GetDocument();
    if (!doc) return;
    CQueltData& data = doc->m_data;
    const char* field = form == 0 ? "," : "\t";
    const char* rowEnd = form == 0 ? "\n" : "\r\n";
    // Starts from the text already in the string, so the range is appended rather than replacing
    // it.
    std::string out(text.GetString(), static_cast<std::size_t>(text.GetLength()));
    int column = 0, row = 0, lastRow = -1;
    const Quelt* card = nullptr;
    bool first = true;
    // FirstSelectedCell and NextSelectedCell return 0 while they deliver a cell; any other value
    // ends the loop.
    for (int r = m_grid.FirstSelectedCell(&column, &row); r == 0; r = m_grid.NextSelectedCell(&column, &row)) {
        if (row != lastRow) {
            if (!first) out += rowEnd;
            // A row outside the displayed cards still yields fields, each one empty, so the
            // columns stay aligned.
            card = row >= 0 && row < data.DisplayCardCount() ? data.CardAt(row) : nullptr;
            lastRow = row;
        } else {
            out += field;
        }
        first = false;
        CString value;
        // A column beyond the card's own count also leaves the value empty.
        if (card && column >= 0 && column < card->GetCount()) value = card->GetEncodedValue(column, 0);
        const bool quote = form == 0 || value.Find('\t') >= 0;
        if (quote) out += '"';
        out.append(value.GetString(), static_cast<std::size_t>(value.GetLength()));
        if (quote) out += '"';
    }
    // A final row end is always added, even when no cell was selected.
    out += rowEnd;
    text = CString(std::string_view(out));
}

// Puts the comma form under the "Csv" format and the tab form as CF_TEXT, so a paste inside the
// program reads commas while other programs get tab text. Each block is placed only if its
// allocation succeeded.
void CQueltGridView::OnCopy() {
    CWaitCursor wait;
    CString csv, plain;
    BuildRangeText(csv, 0);
    BuildRangeText(plain, 1);
    HGLOBAL csvBlock = BlockOf(csv);
    HGLOBAL plainBlock = BlockOf(plain);
    const UINT format = RegisterClipboardFormat(kCsvFormat);
    if (OpenClipboard(m_hWnd)) {
        // Emptying the clipboard first removes every earlier format, so only the two placed here
        // remain.
        EmptyClipboard();
        if (csvBlock) SetClipboardData(format, csvBlock);
        if (plainBlock) SetClipboardData(CF_TEXT, plainBlock);
        CloseClipboard();
    }
    m_grid.ArmEnterPaste();
}

// ---------------------------------------------------------------------------------------------
// Clear, cut and deleting cards.

int CQueltGridView::ClearSelectedCells(bool snapshotFirst) {
    // Empties each selected cell that lies within the displayed cards and items and holds a
    // non-empty value, in the card and in the grid, and returns how many were emptied. With
    // snapshotFirst the undo snapshot is taken once, just before the first change, so a selection
    // of only empty cells leaves the undo history alone and returns 0.
    CQueltDoc* doc = GetDocument();
    CQueltData& data = doc->m_data;
    int cleared = 0;
    int column = 0, row = 0;
    for (int r = m_grid.FirstSelectedCell(&column, &row); r == 0; r = m_grid.NextSelectedCell(&column, &row)) {
        if (row < 0 || row >= data.DisplayCardCount() || column < 0 || column >= data.GetItemCount()) continue;
        const Quelt* card = data.CardAt(row);
        // Cells beyond the card's own count and cells already empty are skipped and not counted.
        if (column >= card->GetCount() || card->GetValueLength(column) == 0) continue;
        // The snapshot comes with the first value that really changes.
        if (cleared == 0 && snapshotFirst) doc->SaveUndo();
        data.WritableCardAt(row)->SetValue(column, "");
        m_grid.PutCellText(column, row, "");
        ++cleared;
    }
    // The data is marked changed only when at least one cell was emptied.
    if (cleared) data.NoteChanged();
    return cleared;
}

// The repaint, hint and modified flag follow only when a cell was really emptied.
void CQueltGridView::OnClear() {
    CQueltDoc* doc = GetDocument();
    if (!doc) return;
    if (ClearSelectedCells(true) == 0) return;
    m_grid.RepaintAll();
    Hint(this, kHintFormShowValues);
    doc->SetModifiedFlag(TRUE);
}

// Cut copies both text forms and then deletes the cards of the selected rows; with only one card
// shown, the selected cells are emptied instead.
void CQueltGridView::OnCut() {
    OnCopy();
    DeleteSelectedCards();
}

void CQueltGridView::OnDeleteCards() { DeleteSelectedCards(); }

// With two or more displayed cards, asks for confirmation naming the count, takes an undo
// snapshot, deletes the cards of the selected rows and then moves to the lesser of the old active
// index and the new last index. Example: five cards, active card 4, two rows deleted: three
// remain, last is 2, so the view moves to card 2.
void CQueltGridView::DeleteSelectedCards() {
    CQueltDoc* doc = GetDocument();
    if (!doc) return;
    CQueltData& data = doc->m_data;
    if (data.DisplayCardCount() <= 1) {
        // The last card stays: its selected cells are emptied instead.
        if (ClearSelectedCells(true) == 0) return;
        m_grid.RepaintAll();
        doc->SetModifiedFlag(TRUE);
        Hint(this, kHintFormShowValues);
        return;
    }
    CUIntArray rows;
    const int count = GetSelectedRows(rows);
    if (count == 0) return;
    CString question;
    if (count == 1) question = SJ("カードを削除します");
    else question.Format(SJ("カードを%d件 削除します"), count);
    if (AfxMessageBox(question, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
    doc->SaveUndo();
    data.DeleteCards(rows);
    doc->SetModifiedFlag(TRUE);
    // A document is never left without a card: an empty one is added when every card went.
    if (data.DisplayCardCount() == 0) data.AddEmptyCard();
    const int last = data.DisplayCardCount() - 1;
    doc->MoveToCard(doc->ActiveCardIndex() < last ? doc->ActiveCardIndex() : last);
    // The old selection refers to rows that may no longer exist, so it is dropped before the views
    // are told; afterwards one cell on the active card's row is selected.
    m_grid.DropSelection();
    Hint(nullptr, kHintItemsChanged);
    m_grid.SelectOneCell(-1, doc->ActiveCardIndex());
    SetFocus();
}

// ---------------------------------------------------------------------------------------------
// Paste.

int CQueltGridView::GetSelectionShape(CUIntArray& columns, CUIntArray& rows, int* width, int* height) {
    // Collects the selected cells in enumeration order, a negative column taken as 0, and
    // classifies them: 0 for no or one cell, 1 for one row of consecutive columns, 2 for one
    // column of consecutive rows, 3 for a full rectangle listed row by row, 4 for anything else.
    // Width and height are set for 1 to 3 and stay 1 otherwise. Example: (2,5), (3,5), (2,6),
    // (3,6) is neither one row nor one column; the first row is 2 wide, 4 cells give height 2,
    // every cell matches, so 3 with width 2 and height 2.
    columns.RemoveAll();
    rows.RemoveAll();
    int column = 0, row = 0;
    for (int r = m_grid.FirstSelectedCell(&column, &row); r == 0; r = m_grid.NextSelectedCell(&column, &row)) {
        columns.Add(static_cast<UINT>(column < 0 ? 0 : column));
        rows.Add(static_cast<UINT>(row));
    }
    const INT_PTR n = columns.GetSize();
    *width = 1;
    *height = 1;
    if (n <= 1) return 0;
    const auto c0 = static_cast<int>(columns[0]), r0 = static_cast<int>(rows[0]);
    bool oneRow = true, oneColumn = true;
    for (INT_PTR i = 1; i < n; ++i) {
        if (static_cast<int>(rows[i]) != r0 || static_cast<int>(columns[i]) != c0 + i) oneRow = false;
        if (static_cast<int>(columns[i]) != c0 || static_cast<int>(rows[i]) != r0 + i) oneColumn = false;
    }
    if (oneRow) {
        *width = static_cast<int>(n);
        return 1;
    }
    if (oneColumn) {
        *height = static_cast<int>(n);
        return 2;
    }
    // A rectangle: rows one after another, each as wide as the first, from the first column.
    int rowWidth = 0;
    while (rowWidth < n && static_cast<int>(rows[rowWidth]) == r0) ++rowWidth;
    // The first cell always counts towards the first row, so rowWidth is at least 1 here and the
    // division is defined.
    if (n % rowWidth != 0) return 4;
    const int rectHeight = static_cast<int>(n / rowWidth);
    for (INT_PTR i = 0; i < n; ++i) {
        const int k = static_cast<int>(i % rowWidth), j = static_cast<int>(i / rowWidth);
        if (static_cast<int>(columns[i]) != c0 + k || static_cast<int>(rows[i]) != r0 + j) return 4;
    }
    *width = rowWidth;
    *height = rectHeight;
    return 3;
}

// Writes the parsed cards as consecutive rows starting at the given column and row. A target row
// past the last displayed card appends a new card and grid row first; e.g. three cards pasted at
// row 8 of nine displayed cards fill row 8 and append rows 9 and 10. Afterwards the data is marked
// changed and the rectangle spanning the widest card and all pasted rows is repainted.
void CQueltGridView::PasteRowsAt(int column, int row, const std::vector<Quelt>& cards) {
    CQueltDoc* doc = GetDocument();
    CQueltData& data = doc->m_data;
    const int items = data.GetItemCount();
    int widest = 0;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        const int target = row + static_cast<int>(i);
        if (target >= data.DisplayCardCount()) {
            // Rows are written in order, so a target past the end always equals the current count
            // and one appended card is enough for each.
            data.NewCard(-1);
            m_grid.AppendCardRow(0);
            m_grid.CommandToItemList(ID_ITEM_LIST_CARD_APPENDED);
        }
        Quelt* card = data.WritableCardAt(target);
        const Quelt& values = cards[i];
        if (values.GetCount() > widest) widest = values.GetCount();
        for (int j = 0; j < values.GetCount(); ++j) {
            const int item = column + j;
            // Nothing is stored left of the first item or beyond the last.
            if (item < 0 || item >= items || item >= card->GetCount()) continue;
            card->SetValue(item, values.GetValue(j));
        }
        // Every item cell of the row is refreshed from the card, not only the pasted ones, and
        // then the row's computed cells are refreshed.
        for (int c = 0; c < items && c < card->GetCount(); ++c) m_grid.PutCellText(c, target, card->GetValue(c));
        m_grid.RefreshComputedCells(target);
    }
    data.NoteChanged();
    m_grid.RepaintCellRange(column, row, column + widest - 1, row + static_cast<int>(cards.size()) - 1);
}

// Reads the clipboard text, decides comma or tab parsing, parses it into rows of values and, from
// the selection's shape, chooses the starts the data is written at. A size mismatch leaves the
// document untouched; otherwise one undo snapshot covers every start.
void CQueltGridView::OnPaste() {
    CQueltDoc* doc = GetDocument();
    if (!doc) return;
    CWaitCursor wait;
    CQueltData& data = doc->m_data;

    CString text;
    bool fromCsv = false;
    const UINT format = RegisterClipboardFormat(kCsvFormat);
    if (OpenClipboard(m_hWnd)) {
        if (IsClipboardFormatAvailable(format)) {
            if (HGLOBAL h = static_cast<HGLOBAL>(GetClipboardData(format))) {
                const auto* bytes = static_cast<const char*>(GlobalLock(h));
                // The length is bounded by the block's size, so a block without a zero byte is not
                // read past its end.
                if (bytes) text = CString(std::string_view(bytes, strnlen(bytes, GlobalSize(h))));
                GlobalUnlock(h);
                fromCsv = true;
            }
            CloseClipboard();
        } else {
            CloseClipboard();
            CUnicodeClipboard reader;
            text = reader.GetText();
            // When the reader's ConfirmLoss returns false the paste stops before anything changes.
            if (!reader.ConfirmLoss()) return;
        }
    }
    if (text.IsEmpty()) return;
    // The text always ends in a line feed before it is parsed.
    if (text[text.GetLength() - 1] != '\n') text += '\n';

    // The program's own "Csv" text is always comma text; the mode decides for plain text.
    BOOL tab = FALSE;
    if (!fromCsv) {
        // Mode 2 always parses tabs, mode 0 asks when the text holds a tab, and any other mode
        // keeps commas.
        if (m_textPasteMode == 2) {
            tab = TRUE;
        } else if (m_textPasteMode == 0 && text.Find('\t') >= 0) {
            tab = AfxMessageBox(SJ("TABが含まれています。TAB区切りデータとして貼り付けますか？"),
                                MB_YESNO | MB_ICONQUESTION) == IDYES;
        }
    }

    CUIntArray columns, rows;
    int width = 1, height = 1;
    const int shape = GetSelectionShape(columns, rows, &width, &height);
    // With no selected cell there is nowhere to paste.
    if (columns.GetSize() == 0) return;
    const auto c = static_cast<int>(columns[0]);
    const auto r = static_cast<int>(rows[0]);

    std::vector<Quelt> cards;
    // The parser gets the start column and the item count; a false result ends the paste with an
    // error message.
    if (!CCardLineClipboard::ParseRows(text, tab, c, data.GetItemCount(), cards)) {
        AfxMessageBox(SJ("エラー：項目数が多すぎます"));
        return;
    }
    const int n = static_cast<int>(cards.size());
    // The width m is the first parsed row's count only.
    const int m = n > 0 ? cards[0].GetCount() : 0;

    // Where the data goes: a list of (column, row) starts; empty for a size mismatch.
    std::vector<std::pair<int, int>> starts;
    // Case 0, one cell: the data goes there whatever its size. Case 1, a row of cells: one value
    // is repeated in each selected column, a row exactly as wide goes once. Case 2 does the same
    // down a column. Case 3, a rectangle: one value fills every cell, one row of matching width is
    // repeated on each row, one column of matching height is repeated in each column, and data of
    // the same size goes once. Example: a 3-wide row selection with 2 values matches nothing.
    switch (shape) {
    case 0: starts.emplace_back(c, r); break;
    case 1:
        if (m == 1) for (INT_PTR i = 0; i < columns.GetSize(); ++i) starts.emplace_back(static_cast<int>(columns[i]), r);
        else if (m == width) starts.emplace_back(c, r);
        break;
    case 2:
        if (n == 1) for (INT_PTR i = 0; i < rows.GetSize(); ++i) starts.emplace_back(c, static_cast<int>(rows[i]));
        else if (n == height) starts.emplace_back(c, r);
        break;
    case 3:
        if (n == 1 && m == 1) {
            for (INT_PTR i = 0; i < columns.GetSize(); ++i)
                starts.emplace_back(static_cast<int>(columns[i]), static_cast<int>(rows[i]));
        } else if (m == width && n == 1) {
            for (int j = 0; j < height; ++j) starts.emplace_back(c, r + j);
        } else if (n == height && m == 1) {
            for (int k = 0; k < width; ++k) starts.emplace_back(c + k, r);
        } else if (n == height && m == width) {
            starts.emplace_back(c, r);
        }
        break;
    default: break;
    }
    if (starts.empty()) {
        // Nothing written: the document stays as it was.
        SizeMessage();
        return;
    }
    // The snapshot comes after every size check, so a mismatch adds nothing to the undo history.
    doc->SaveUndo();
    for (const auto& [x, y] : starts) PasteRowsAt(x, y, cards);
    Hint(this, kHintFormShowValues);
    doc->SetModifiedFlag(TRUE);
    m_grid.RepaintAll();
}

// ---------------------------------------------------------------------------------------------
// Statistics of the selection.

void CQueltGridView::OnSumSelection() {
    // Counts the selected cells in displayed cards whose stored value is number text, and sums
    // them and their squares while tracking maximum and minimum, then shows them in the statistics
    // dialog. With no numeric cell, the count and every figure are 0. Example: 3, "x", 5 give
    // count 2, sum 8, sum of squares 34, maximum 5 and minimum 3.
    CQueltDoc* doc = GetDocument();
    if (!doc) return;
    const CQueltData& data = doc->m_data;
    const int rows = data.DisplayCardCount();
    int count = 0;
    double sum = 0, sumOfSquares = 0, maximum = 0, minimum = 0;
    int column = 0, row = 0;
    // The stored values of the selected cells (a linked item's own text, not its result).
    for (int r = m_grid.FirstSelectedCell(&column, &row); r == 0; r = m_grid.NextSelectedCell(&column, &row)) {
        if (row < 0 || row >= rows || column < 0) continue;
        const Quelt* card = data.CardAt(row);
        if (column >= card->GetCount()) continue;
        const LPCTSTR value = card->GetValue(column);
        if (!IsNumberText(value)) continue;
        const double x = ParseNumber(value);
        sum += x;
        sumOfSquares += x * x;
        // The first number seeds both extremes, so the starting zeros never count: -2 and -5 give
        // a maximum of -2, not 0.
        if (count == 0) {
            maximum = minimum = x;
        } else {
            maximum = std::max(maximum, x);
            minimum = std::min(minimum, x);
        }
        ++count;
    }
    CSumSimpleDlg dlg(this);
    dlg.SetStatistics(data, count, sum, sumOfSquares, maximum, minimum);
    dlg.DoModal();
}
