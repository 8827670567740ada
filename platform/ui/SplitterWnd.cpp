/*
 * Lays out one row or one column of panes over a QSplitter, with each pane addressed by a single
 * index (its column in a row, its row in a column). CreateStatic checks the shape and sizes the
 * per-pane Info and pane arrays. CreateView makes a view and slots its widget in index order.
 * SetColumnInfo and SetRowInfo store ideal and minimum sizes, which RecalcLayout turns into
 * splitter sizes. Nothing is laid out until the first OnSize with room sets m_laidOut; after that,
 * each new view triggers a fresh layout.
 */
#include "SplitterWnd.h"

#include <QSplitter>
#include <algorithm>

#include "FrameWnd.h"

IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)

BEGIN_MESSAGE_MAP(CSplitterWnd, CWnd)
ON_WM_SIZE()
END_MESSAGE_MAP()

CSplitterWnd::CSplitterWnd() = default;
CSplitterWnd::~CSplitterWnd() = default;

QWidget* CSplitterWnd::CreateWidget(const CREATESTRUCT&, QWidget* parent) {
    // With one row the panes sit side by side, so the split is horizontal. CreateStatic sets
    // m_nRows before it calls CreateEx.
    auto* splitter = new QSplitter(m_nRows == 1 ? Qt::Horizontal : Qt::Vertical, parent);
    splitter->setChildrenCollapsible(true);
    splitter->setOpaqueResize(true);
    return splitter;
}

BOOL CSplitterWnd::CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle, UINT nID) {
    // Refuses a window that already exists, an empty grid and a two-dimensional one: 1 by 3
    // passes, 2 by 2 returns FALSE.
    if (m_hWnd || nRows < 1 || nCols < 1 || (nRows != 1 && nCols != 1)) return FALSE;
    m_nRows = nRows;
    m_nCols = nCols;
    // Both arrays are reset on each call and hold one entry per pane index.
    m_info.assign(static_cast<size_t>(PaneCount()), Info{});
    m_panes.assign(static_cast<size_t>(PaneCount()), nullptr);
    RECT rect{0, 0, 0, 0};
    if (pParentWnd) pParentWnd->GetClientRect(&rect);
    return CreateEx(0, nullptr, "", dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

int CSplitterWnd::IdFromRowCol(int row, int col) const {
    // Sixteen ids per row from AFX_IDW_PANE_FIRST: row 0, column 2 gives 59650, and row 1, column
    // 0 gives 59664.
    return static_cast<int>(AFX_IDW_PANE_FIRST) + row * 16 + col;
}

CWnd* CSplitterWnd::GetPane(int row, int col) const {
    if (row < 0 || row >= m_nRows || col < 0 || col >= m_nCols) return nullptr;
    return m_panes[static_cast<size_t>(IndexOf(row, col))];
}

BOOL CSplitterWnd::CreateView(int row, int col, const CRuntimeClass* pViewClass, SIZE sizeInit,
                              CCreateContext* pContext) {
    if (row < 0 || row >= m_nRows || col < 0 || col >= m_nCols || !pViewClass) return FALSE;
    const int index = IndexOf(row, col);
    // A pane is made only once; a second CreateView for it fails.
    if (m_panes[static_cast<size_t>(index)]) return FALSE;
    auto* view = dynamic_cast<CWnd*>(pViewClass->CreateObject());
    if (!view) return FALSE;
    const RECT rect{0, 0, sizeInit.cx, sizeInit.cy};
    // A view that cannot be made has already gone with its window.
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rect, this,
                      static_cast<UINT>(IdFromRowCol(row, col)), pContext))
        return FALSE;
    m_panes[static_cast<size_t>(index)] = view;
    // Only the ideal is set, so a minimum given earlier through SetColumnInfo or SetRowInfo stays.
    m_info[static_cast<size_t>(index)].ideal = m_nRows == 1 ? sizeInit.cx : sizeInit.cy;
    // The toolkit's splitter holds the panes in column order, whatever order they came in.
    auto* splitter = static_cast<QSplitter*>(GetWidget());
    // The position counts the panes already made below this index: with panes 0 and 2 present,
    // pane 1 goes in at position 1.
    int position = 0;
    for (int i = 0; i < index; ++i)
        if (m_panes[static_cast<size_t>(i)]) ++position;
    splitter->insertWidget(position, view->GetWidget());
    // Only the last pane grows and shrinks with the splitter.
    for (int i = 0; i < splitter->count(); ++i) {
        splitter->setCollapsible(i, true);
        // The last widget is the highest-index pane made so far.
        splitter->setStretchFactor(i, i == splitter->count() - 1 ? 1 : 0);
    }
    // Before the first sized OnSize the splitter has no extent to share, so layout waits for it.
    if (m_laidOut) RecalcLayout();
    return TRUE;
}

void CSplitterWnd::SetIdeal(int index, int ideal, int min) {
    if (index < 0 || index >= PaneCount()) return;
    // Negative values clamp to 0, and an ideal of 0 hides the pane in RecalcLayout.
    m_info[static_cast<size_t>(index)] = Info{std::max(0, ideal), std::max(0, min)};
}

void CSplitterWnd::GetCurrent(int index, int& cur, int& min) const {
    // Out-of-range indexes give 0 and 0; a pane not yet made still reports its stored minimum,
    // with a current size of 0.
    cur = min = 0;
    if (index < 0 || index >= PaneCount()) return;
    min = m_info[static_cast<size_t>(index)].min;
    CWnd* pane = m_panes[static_cast<size_t>(index)];
    auto* splitter = static_cast<QSplitter*>(GetWidget());
    if (!pane || !splitter) return;
    // indexOf is needed because splitter positions differ from pane indexes while some panes are
    // missing.
    const int position = splitter->indexOf(pane->GetWidget());
    const QList<int> sizes = splitter->sizes();
    if (position >= 0 && position < sizes.size()) cur = sizes.at(position);
}

void CSplitterWnd::SetColumnInfo(int col, int cxIdeal, int cxMin) {
    // Ignored for a splitter of several rows; a 1 by 1 splitter takes both row and column info.
    if (m_nRows == 1) SetIdeal(col, cxIdeal, cxMin);
}

void CSplitterWnd::GetColumnInfo(int col, int& cxCur, int& cxMin) const {
    if (m_nRows == 1)
        GetCurrent(col, cxCur, cxMin);
    else
        cxCur = cxMin = 0;
}

void CSplitterWnd::SetRowInfo(int row, int cyIdeal, int cyMin) {
    if (m_nCols == 1) SetIdeal(row, cyIdeal, cyMin);
}

void CSplitterWnd::GetRowInfo(int row, int& cyCur, int& cyMin) const {
    if (m_nCols == 1)
        GetCurrent(row, cyCur, cyMin);
    else
        cyCur = cyMin = 0;
}

void CSplitterWnd::OnSize(UINT, int cx, int cy) {
    Default();
    // Runs once; later resizes go to the pane with stretch factor 1.
    if (!m_laidOut && (m_nRows == 1 ? cx : cy) > 0) {
        m_laidOut = true;
        RecalcLayout();
    }
}

void CSplitterWnd::RecalcLayout() {
    auto* splitter = static_cast<QSplitter*>(GetWidget());
    if (!splitter) return;
    const int total = m_nRows == 1 ? splitter->width() : splitter->height();
    const int handle = splitter->handleWidth();
    QList<int> sizes;
    int used = 0;
    int last = -1;
    for (int i = 0; i < PaneCount(); ++i)
        if (m_panes[static_cast<size_t>(i)]) last = i;
    for (int i = 0; i < PaneCount(); ++i) {
        if (!m_panes[static_cast<size_t>(i)]) continue;
        if (i == last) {
            // Total 800, handle 5, ideals 200 and 150: used is 205 + 155 = 360, so the last pane
            // gets 440.
            sizes.append(std::max(0, total - used));
        } else {
            // An ideal size of 0 (or below the minimum) hides the pane.
            const Info& info = m_info[static_cast<size_t>(i)];
            // An ideal of 100 with a minimum of 150 gives 0, so the pane is hidden.
            const int size = info.ideal <= 0 || info.ideal < info.min ? 0 : info.ideal;
            sizes.append(size);
            // A hidden pane takes no handle width.
            used += size + (size > 0 ? handle : 0);
        }
    }
    splitter->setSizes(sizes);
}
