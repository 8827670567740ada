// CQueltGridView: creation, the initial update, the update hints, the row refresh for the card
// form, column widths, row height, the font and frozen columns.
#include "QueltGridView.h"

#include "ClientDC.h"
#include "CmdUI.h"
#include "Codec932.h"
#include "InputMethod.h"
#include "ProfileStore.h"
#include "QueltDoc.h"
#include "QueltHints.h"
#include "UGGrid.h"
#include "UGSelectionList.h"

IMPLEMENT_DYNCREATE(CQueltGridView, CView)

namespace {
constexpr UINT kGridId = 1234;
}  // namespace

CQueltGridView::CQueltGridView() {
    CProfileStore& profile = GetProfileStore();
    m_increSearch = static_cast<int>(profile.GetProfileInt("System", "ListIncreSearch", 0));
    m_textPasteMode = static_cast<int>(profile.GetProfileInt("System", "TextPasteMode", 0));
    m_autoWidthMode = static_cast<int>(profile.GetProfileInt("System", "ListAutoWidth", 1));
    m_autoWidthLimit = static_cast<int>(profile.GetProfileInt("System", "ListAutoWidthCell", 3000));
    m_grid.SetView(this);
}

CQueltGridView::~CQueltGridView() = default;

CQueltDoc* CQueltGridView::GetDocument() const { return dynamic_cast<CQueltDoc*>(m_pDocument); }

void CQueltGridView::Hint(CView* sender, LPARAM hint) {
    if (CQueltDoc* doc = GetDocument()) doc->UpdateAllViews(sender, hint);
}

// ---------------------------------------------------------------------------------------------
// Creation and the initial update.

void CQueltGridView::CreateListFont() {
    CProfileStore& profile = GetProfileStore();
    const int size = static_cast<int>(profile.GetProfileInt("LFont", "Size", 16));
    const int weight = static_cast<int>(profile.GetProfileInt("LFont", "Weight", 400));
    const int italic = static_cast<int>(profile.GetProfileInt("LFont", "Italic", 0));
    const int underline = static_cast<int>(profile.GetProfileInt("LFont", "Underline", 0));
    const CString face = profile.GetProfileString("LFont", "FaceName", SJ("ＭＳ Ｐゴシック"));
    m_listFont.DeleteObject();
    m_listFont.CreateFont(size, 0, 0, 0, weight, static_cast<BYTE>(italic), static_cast<BYTE>(underline), 0, 128, 0,
                          0, 0, 48, face);
}

int CQueltGridView::OnCreate(LPCREATESTRUCT cs) {
    if (CView::OnCreate(cs) == -1) return -1;
    if (!m_grid.CreateGridWindow(WS_CHILD | WS_VISIBLE, CRect(0, 0, 30, 30), this, kGridId)) return -1;
    CreateListFont();
    m_grid.SetGridFont(&m_listFont);
    return 0;
}

void CQueltGridView::OnInitialUpdate() {
    CView::OnInitialUpdate();
    CQueltDoc* doc = GetDocument();
    if (!doc) return;
    // What is typed in the card form and not yet written back goes into the card first: the
    // grid is filled from the cards, and moving to the current row shows that card again in
    // the form, which would drop the typing.
    doc->WriteBackCardForms();
    const int current = doc->ActiveCardIndex();
    // A window not shown yet hears of its size only when it is shown; the columns are fitted
    // below against the view's real width, not the grid's first 30 pixels.
    FitGridToView();
    m_grid.SetDocument(doc);
    m_grid.SetData(&doc->m_data);
    m_grid.DropSelection();
    SetColWidth();
    SetRowHeight();
    const int frozen = doc->m_data.m_property.m_fixed;
    m_frozen = frozen != 0 ? 1 : 0;
    m_grid.FreezeLeftColumns(frozen);
    m_initialised = 1;
    doc->MoveToCard(current);
    m_grid.MoveToRow(doc->ActiveCardIndex());
    m_grid.MoveToColumn(0);
}

void CQueltGridView::OnSize(UINT type, int cx, int cy) {
    CView::OnSize(type, cx, cy);
    FitGridToView();
}

void CQueltGridView::FitGridToView() {
    if (!m_grid.m_hWnd) return;
    CRect client;
    GetClientRect(&client);
    // Laid out now; every part is painted with the toolkit's next paint, once every window round
    // the grid has its new size: a paint made in the middle of a resize (a tile moves and sizes
    // the windows one by one) is cut to the sizes of that moment and leaves the rest unpainted.
    m_grid.MoveWindow(&client, TRUE);
    const CUGCtrl::PaintScope later;
    m_grid.AdjustLayout();
}

void CQueltGridView::OnSetFocus(CWnd* oldWnd) {
    CView::OnSetFocus(oldWnd);
    if (!m_grid.m_hWnd) return;
    m_grid.SetFocus();
    m_grid.Invalidate();
}

LRESULT CQueltGridView::OnImeNotify(WPARAM code, LPARAM) {
    // A composition that starts in the grid opens the incremental search empty.
    CWnd* focus = GetFocus();
    const bool gridFocused = focus && (focus == &m_grid || m_grid.IsChild(focus));
    if (m_increSearch && gridFocused && code == IMN_GUIDELINE) m_grid.OpenSearchDialog();
    return Default();
}

// ---------------------------------------------------------------------------------------------
// Updates.

void CQueltGridView::OnUpdate(CView* sender, LPARAM hint, CObject* object) {
    CQueltDoc* doc = GetDocument();
    if (!doc || !m_grid.m_hWnd) {
        CView::OnUpdate(sender, hint, object);
        return;
    }
    const auto bits = static_cast<DWORD>(hint);
    auto currentRow = [&] {
        doc->ClampCurrentCard();
        return doc->ActiveCardIndex();
    };
    // The card was made current elsewhere and every view told: the list only follows it.
    struct Following {
        MyCug& grid;
        explicit Following(MyCug& g) : grid(g) { ++grid.m_following; }
        ~Following() { --grid.m_following; }
    } following(m_grid);
    if (bits & kHintListRefill) {
        const int column = m_grid.CurrentColumn();
        RefillGrid();
        if (!(bits & kHintListCurrentRow)) {
            m_grid.DropSelection();
            m_grid.MoveToRow(currentRow());
            m_grid.MoveToColumn(column);
        }
        // The counter follows the rows, also when none is left to go to.
        doc->ShowCardCounter();
    }
    if (bits & kHintListCurrentRow) {
        m_grid.DropSelection();
        m_grid.MoveToRow(currentRow());
    }
    if ((bits & kHintListRepaint) || bits == 0) {
        CView::OnUpdate(sender, hint, object);
        m_grid.RepaintAll();
    }
}

BOOL CQueltGridView::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) {
    // A command of the list or its document acts on the cards: an open edit is stored before
    // it runs. Commands only passing through on their way to the frames (the idle refresh of
    // the function-key bar, sent many times a second while the user types) leave it open.
    if (code == 0 && !extra && !handlerInfo && m_grid.m_hWnd && m_grid.IsEditing()) {
        int handled = 0;
        if (CView::OnCmdMsg(id, code, nullptr, &handled)) m_grid.FinishEdit();
    }
    return CView::OnCmdMsg(id, code, extra, handlerInfo);
}

void CQueltGridView::ShowRowHeadings(int first, int last) {
    if (!m_grid.m_hWnd) return;
    m_grid.SetRowHeadings(first, last);
    m_grid.RepaintAllParts();
}

void CQueltGridView::ResetRowHeadingColors() {
    if (!m_grid.m_hWnd) return;
    m_grid.ResetRowHeadingColors();
    m_grid.RepaintAllParts();
}

void CQueltGridView::ListUpdate(int row) {
    CQueltDoc* doc = GetDocument();
    if (!doc || !m_initialised || !doc->FindCardView()) return;
    doc->WriteBackCardForms();
    if (!doc->m_nListWriteBack) return;
    ShowCardRow(row);
}

void CQueltGridView::ShowCardRow(int row) {
    CQueltDoc* doc = GetDocument();
    if (!doc || !m_initialised) return;
    CQueltData& data = doc->m_data;
    if (row < 0 || row >= data.DisplayCardCount()) return;
    const int items = data.GetItemCount();
    for (int c = 0; c < items; ++c) m_grid.PutCellText(c, row, data.GetItemValue(row, c, FALSE, TRUE));
    m_grid.RepaintCellRange(0, row, items - 1, row);
}

int CQueltGridView::GetSelectedRows(CUIntArray& rows) {
    rows.RemoveAll();
    CQueltDoc* doc = GetDocument();
    const int count = doc ? doc->m_data.DisplayCardCount() : m_grid.RowCount();
    int column = 0, row = 0, last = -1;
    for (int r = m_grid.FirstSelectedCell(&column, &row); r == 0; r = m_grid.NextSelectedCell(&column, &row)) {
        if (row >= count) break;
        if (row != last) {
            rows.Add(static_cast<UINT>(row));
            last = row;
        }
    }
    return static_cast<int>(rows.GetSize());
}

int CQueltGridView::GetSelectedCards(CUIntArray& cards) {
    CUIntArray rows;
    GetSelectedRows(rows);
    cards.Append(rows);
    return static_cast<int>(rows.GetSize());
}

void CQueltGridView::TakeFocus() {
    if (m_hWnd) SetFocus();
}

void CQueltGridView::RefillGrid() {
    CQueltDoc* doc = GetDocument();
    if (!doc) return;
    // Other items than the columns stand for (an undo of an item command, the item dialog): the
    // widths of the old columns mean nothing at their places, so the columns are laid out again
    // as on opening, each as its own item asks.
    const bool itemsChanged = !m_grid.ColumnsShowItems(doc->m_data);
    m_grid.SetData(&doc->m_data);
    if (itemsChanged) SetColWidth();
}

// ---------------------------------------------------------------------------------------------
// Sizes and fonts.

void CQueltGridView::SetColWidth() {
    CQueltDoc* doc = GetDocument();
    if (!doc) return;
    CQueltData& data = doc->m_data;
    const int items = data.GetItemCount();
    const int cards = data.DisplayCardCount();
    m_grid.SetPaintEnabled(0);
    const unsigned cells = static_cast<unsigned>(items) * static_cast<unsigned>(cards);
    if (items > 0 && ((m_autoWidthMode == 1 && cells < static_cast<unsigned>(m_autoWidthLimit)) || m_autoWidthMode == 2))
        m_grid.FitColumnsToText(0, items - 1, cards, 1);
    else if (items > 0)
        // Too many cells to measure them all: the headings at least are shown whole.
        m_grid.WidenColumnsToHeadings(0, items - 1);
    for (int i = 0; i < items; ++i) {
        const CItemProperty& prop = data.m_header.GetItemProperty(i);
        if (prop.m_isListWidth) m_grid.SetColumnWidthAt(i, prop.m_listWidth);
    }
    m_grid.SetPaintEnabled(1);
}

void CQueltGridView::SetRowHeight() {
    CQueltDoc* doc = GetDocument();
    CClientDC dc(this);
    CFont* old = dc.SelectObject(&m_listFont);
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    dc.SelectObject(old);
    int height = static_cast<int>(tm.tmHeight) + 2;
    const int stored = doc ? doc->m_data.m_property.m_rowHeight : 0;
    if (stored > height) height = stored;
    m_grid.SetStandardRowHeight(height);
}

void CQueltGridView::OnFreeze() {
    CQueltDoc* doc = GetDocument();
    if (!doc) return;
    m_frozen = m_frozen ? 0 : 1;
    const int count = m_frozen ? (m_grid.CurrentColumn() > 0 ? m_grid.CurrentColumn() : 0) : 0;
    m_grid.FreezeLeftColumns(count);
    if (doc->m_data.m_property.m_fixed != count) {
        doc->m_data.m_property.m_fixed = count;
        // The count is kept in the settings file: the file has changed.
        doc->SetModifiedFlag(TRUE);
    }
    m_grid.AdjustLayout();
    m_grid.Invalidate();
    m_grid.RepaintAll();
}

void CQueltGridView::OnUpdateFreeze(CCmdUI* ui) { ui->SetCheck(m_frozen); }
