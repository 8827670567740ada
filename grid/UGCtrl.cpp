// CUGCtrl: construction, creation and destruction, window messages, layout, repainting, sheets.
#include "UGCtrl.h"

#include <algorithm>
#include <new>

#include "Brush.h"
#include "Dc.h"
#include "PaintDC.h"
#include "SysColors.h"
#include "UGCnrBtn.h"
#include "UGGrid.h"
#include "UGHScroll.h"
#include "UGHint.h"
#include "UGMem.h"
#include "UGSelectionList.h"
#include "UGSideHdg.h"
#include "UGTab.h"
#include "UGTopHdg.h"
#include "UGVScroll.h"

IMPLEMENT_DYNAMIC(CUGCtrl, CWnd)

BEGIN_MESSAGE_MAP(CUGCtrl, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_SETFOCUS()
ON_WM_SYSCOLORCHANGE()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_GETDLGCODE()
END_MESSAGE_MAP()

namespace {
// Layouts run inside layouts (a bar that comes or goes) at most this deep.
constexpr int kLayoutDepthLimit = 3;
// Counts the AdjustLayout calls now running, for every control in the process. It is raised only
// after the early returns and lowered at the single exit past them, so it cannot leak.
int g_layoutDepth = 0;
}  // namespace

// When an allocation fails, the parts made so far stay assigned and the rest stay null. The
// destructor deletes whichever exist, and CreateGridWindow refuses to run.
CUGCtrl::CUGCtrl() {
    try {
        m_cellTypes = std::make_unique<CUGPtrList>();
        m_popupMenu = std::make_unique<CMenu>();
        m_cellArea = new CUGGrid;
        m_topHeading = new CUGTopHdg;
        m_sideHeading = new CUGSideHdg;
        m_vScroll = new CUGVScroll;
        m_hScroll = new CUGHScroll;
        m_corner = new CUGCnrBtn;
        m_tab = new CUGTab;
        m_hint = new CUGHint;
    } catch (const std::bad_alloc&) {
        m_failed = 1;
        return;
    }
    m_whitePen.CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    m_shadowPen.CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    m_popupMenu->CreatePopupMenu();
    // Each part gets its back pointer before any sheet is handed to it.
    m_cellArea->m_ctrl = this;
    m_topHeading->m_ctrl = this;
    m_sideHeading->m_ctrl = this;
    m_vScroll->m_ctrl = this;
    m_hScroll->m_ctrl = this;
    m_corner->m_ctrl = this;
    m_tab->m_ctrl = this;
    m_hint->m_ctrl = this;
    m_editor.m_ctrl = this;
    // This builds sheet 0 through NewSheet. Inside a constructor, its NotifySheetCreated call
    // reaches this class's own version, not a subclass override. m_GI is still null here, and
    // NewSheet restores it to null.
    if (SetSheetCount(1) != 0) {
        m_failed = 1;
        return;
    }
    m_sheetIndex = 0;
    m_GI = m_sheets[0].get();
    HandSheetToChildren();
    // Each registered type keeps the index the list gives it (SetOwner), so the order of these
    // calls fixes the built-in types' indices.
    AddCellType(&m_normalType);
    AddCellType(&m_dropListType);
    AddCellType(&m_checkBoxType);
    AddCellType(&m_arrowType);
}

// The list is emptied before it is freed, so the registered types are only dropped, not deleted,
// by it.
CUGCtrl::~CUGCtrl() {
    // The registered types belong to their owners.
    if (m_cellTypes) m_cellTypes->RemoveAll();
    m_cellTypes.reset();
    m_popupMenu.reset();
    delete m_cellArea;
    m_cellArea = nullptr;
    delete m_topHeading;
    m_topHeading = nullptr;
    delete m_sideHeading;
    m_sideHeading = nullptr;
    delete m_vScroll;
    m_vScroll = nullptr;
    delete m_hScroll;
    m_hScroll = nullptr;
    delete m_corner;
    m_corner = nullptr;
    // The hint is a popup without a parent (see OnCreate), so it is not destroyed along with the
    // control's window.
    if (m_hint && m_hint->m_hWnd) m_hint->DestroyWindow();
    delete m_hint;
    m_hint = nullptr;
    delete m_tab;
    m_tab = nullptr;
    // m_GI is cleared before the sheets it points into are freed.
    m_GI = nullptr;
    m_sheets.clear();
}

// The caller must pass the sheet's new position (the size before the push). If make_unique throws
// bad_alloc, nothing is appended; SetSheetCount catches it. SetSheetCount reserves room first, so
// the push does not reallocate.
CUGGridInfo* CUGCtrl::NewSheet(int index) {
    auto sheet = std::make_unique<CUGGridInfo>();
    sheet->m_selection->SetControl(this, sheet.get());
    sheet->m_memStore->SetControl(this);
    sheet->m_editor = &m_editor;
    CUGGridInfo* made = sheet.get();
    m_sheets.push_back(std::move(sheet));
    // The new sheet is current while its creation is announced.
    CUGGridInfo* previous = m_GI;
    m_GI = made;
    HandSheetToChildren();
    NotifySheetCreated(index);
    m_GI = previous;
    HandSheetToChildren();
    return made;
}

// The null checks let this run whichever parts exist. The hint and the editor are not given the
// sheet.
void CUGCtrl::HandSheetToChildren() {
    if (m_cellArea) m_cellArea->m_GI = m_GI;
    if (m_topHeading) m_topHeading->m_GI = m_GI;
    if (m_sideHeading) m_sideHeading->m_GI = m_GI;
    if (m_corner) m_corner->m_GI = m_GI;
    if (m_vScroll) m_vScroll->m_GI = m_GI;
    if (m_hScroll) m_hScroll->m_GI = m_GI;
    if (m_tab) m_tab->m_GI = m_GI;
}

// ---------------------------------------------------------------------------------------------
// Creation and messages.

BOOL CUGCtrl::CreateGridWindow(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    if (m_failed) return FALSE;
    // During Create, OnCreate makes the child windows and runs the first layout, so both
    // notifications below come after the parts exist.
    const BOOL created = CWnd::Create(nullptr, "", style, rect, parent, id);
    if (created) {
        NotifyGridCreated();
        // Sheet 0 was announced once from the constructor; this second call reaches a subclass
        // override.
        NotifySheetCreated(0);
    }
    return created;
}

BOOL CUGCtrl::PreCreateWindow(CREATESTRUCT& cs) {
    // Clipping children keeps OnPaint's background fill off the parts.
    cs.style |= static_cast<LONG>(WS_CLIPCHILDREN);
    return CWnd::PreCreateWindow(cs);
}

int CUGCtrl::OnCreate(LPCREATESTRUCT cs) {
    if (CWnd::OnCreate(cs) == -1) return -1;
    const CRect none(0, 0, 0, 0);
    // The parts start with empty rectangles; AdjustLayout below places them, since m_cellArea now
    // has a window.
    m_cellArea->Create(nullptr, "", WS_CHILD | WS_VISIBLE, none, this, UG_ID_CELLAREA);
    m_topHeading->Create(nullptr, "", WS_CHILD | WS_VISIBLE, none, this, UG_ID_TOPHEADING);
    m_sideHeading->Create(nullptr, "", WS_CHILD | WS_VISIBLE, none, this, UG_ID_SIDEHEADING);
    m_corner->Create(nullptr, "", WS_CHILD | WS_VISIBLE, none, this, UG_ID_CORNER);
    m_tab->Create(nullptr, "", WS_CHILD | WS_VISIBLE, none, this, UG_ID_TAB);
    m_vScroll->Create(WS_CHILD | WS_VISIBLE | SBS_VERT, none, this, UG_ID_VSCROLL);
    m_hScroll->Create(WS_CHILD | WS_VISIBLE | SBS_HORZ, none, this, UG_ID_HSCROLL);
    m_hint->CreateEx(0, nullptr, "", WS_POPUP, none, nullptr, 0);
    m_editor.Create(WS_CHILD | ES_MULTILINE | ES_AUTOVSCROLL, none, this, UG_ID_EDITOR);
    // Hidden for good: it must not appear when the control itself is shown.
    m_editor.ShowWindow(SW_HIDE);
    AdjustLayout();
    return 0;
}

void CUGCtrl::OnSize(UINT, int, int) {
    // Keep the focus where it is when it lies in a window that does not hold the control.
    CWnd* focus = GetFocus();
    // The flag is consumed by the next AdjustLayout that passes its early returns. If the depth
    // limit stops this one, a later layout consumes it instead.
    if (focus && !focus->IsChild(this)) m_focusSkip = 1;
    Invalidate(TRUE);
    // With repainting off, the layout's RepaintAllParts does nothing. The moved windows and the
    // invalidated control still repaint through the toolkit.
    m_repaintAllowed = 0;
    AdjustLayout();
    m_repaintAllowed = 1;
}

int CUGCtrl::s_painting = 0;

void CUGCtrl::UpdateNow(CWnd* wnd) {
    if (wnd && wnd->m_hWnd && s_painting == 0) wnd->UpdateWindow();
}

// The toolkit paints each child window itself when the control is shown or uncovered, and it
// paints the control beneath a child that changed: the control fills its own background only.
void CUGCtrl::OnPaint() {
    // While this scope lives, UpdateNow calls only leave their windows invalid.
    const PaintScope scope;
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillRect(&client, GetSysColorBrush(COLOR_BTNFACE));
}

void CUGCtrl::OnSetFocus(CWnd*) {
    if (m_cellArea && m_cellArea->m_hWnd) m_cellArea->SetFocus();
}

void CUGCtrl::OnSysColorChange() {
    CWnd::OnSysColorChange();
    // Empty entries in the type list are skipped.
    for (int i = 0; i < m_cellTypes->UsedCount(); ++i)
        if (auto* type = static_cast<CUGCellType*>(m_cellTypes->PointerAt(i))) type->OnSysColorChange();
}

void CUGCtrl::OnHScroll(UINT code, UINT pos, CScrollBar*) { m_hScroll->Scroll(code, pos); }

void CUGCtrl::OnVScroll(UINT code, UINT pos, CScrollBar*) { m_vScroll->Scroll(code, pos); }

// The dialog delivers arrows and all other keys to the grid instead of using them for navigation.
UINT CUGCtrl::OnGetDlgCode() { return DLGC_WANTARROWS | DLGC_WANTALLKEYS; }

BOOL CUGCtrl::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    // Ids below 1000 are not reported. The base handling runs for every id afterwards.
    if (id >= 1000) NotifyPopupCommand(m_popupColumn, m_popupRow, m_popupSection, id);
    return CWnd::OnCommand(wParam, lParam);
}

// ---------------------------------------------------------------------------------------------
// Layout.

int CUGCtrl::AdjustLayout() {
    CUGGridInfo* gi = m_GI;
    // The result is 1 only when there is no current sheet. At the depth limit the result is 0, and
    // no work is done.
    if (!gi) return 1;
    if (g_layoutDepth >= kLayoutDepthLimit) return 0;
    ++g_layoutDepth;

    // The cell area takes the focus only from the control itself or the window holding it.
    if (m_focusSkip) {
        m_focusSkip = 0;
    } else if (m_cellArea->m_hWnd) {
        CWnd* focus = GetFocus();
        if (focus && focus != m_cellArea && (focus == this || IsChild(focus) || focus == GetParent()))
            m_cellArea->SetFocus();
    }

    // These sizes are used for any bar that is shown. A bar whose content fits is sized 0 for this
    // layout only; both values are restored at the end.
    const int savedV = gi->m_vScrollWidth;
    const int savedH = gi->m_hScrollHeight;
    CRect client;
    GetClientRect(&client);
    const int R = client.right, B = client.bottom;
    const int W = R - gi->m_sideHeadingWidth;
    const int H = B - gi->m_topHeadingHeight;

    // The widths and heights up to the first that passes the space (one screen at most).
    long long columnSum = 0;
    // The loop stops once the sum passes W. Example: W=300 and widths of 100 give sums 100, 200,
    // 300 (still ≤ W), then 400, where it stops.
    for (int c = 0; c < gi->m_columnCount && columnSum <= W; ++c) columnSum += gi->ColumnWidth(c);
    long long rowSum = 0;
    if (gi->m_uniformRowHeight) {
        // The product is taken in long long and capped at H+1, with a negative H counted as 0.
        // That cap is enough for the comparisons below. Example: height 20 and 10^9 rows give
        // 2·10^10, which is capped.
        rowSum = std::min<long long>(static_cast<long long>(gi->m_standardRowHeight) * gi->m_rowCount,
                                     static_cast<long long>(std::max(H, 0)) + 1);
    } else {
        for (int r = 0; r < gi->m_rowCount && rowSum <= H; ++r) rowSum += gi->RowHeight(r);
    }
    int V = savedV, S = savedH;
    // The vertical bar goes when the rows fit and either the columns fit too or the rows still fit
    // above the horizontal bar. The tests are strict. Example: H=400, S=16, rowSum=390 and wide
    // columns: 390 is not below 384, so the bar stays.
    if (rowSum < H && (columnSum < W || rowSum < H - S)) V = 0;
    if (columnSum < W && (rowSum < H || columnSum < W - savedV)) S = 0;
    gi->m_vScrollWidth = V;
    gi->m_hScrollHeight = S;

    const int T = gi->m_tabWidth, TH = gi->m_topHeadingHeight, SW = gi->m_sideHeadingWidth;
    gi->m_vScrollRect = CRect(R - V, 0, R, B - S);
    gi->m_hScrollRect = CRect(T, B - S, R - V, B);
    // The tab bar shares the horizontal bar's row, so it gets zero height whenever that bar is
    // dropped.
    gi->m_tabRect = CRect(0, B - S, T, B);
    gi->m_topHeadingRect = CRect(SW, 0, R - V, TH);
    gi->m_sideHeadingRect = CRect(0, TH, SW, B - S);
    gi->m_cornerRect = CRect(0, 0, SW, TH);
    gi->m_cellAreaRect = CRect(SW, TH, R - V, B - S);
    // These sizes are taken before AdjustChildRects, so a subclass's changes to the rectangles do
    // not reach them.
    gi->m_cellAreaWidth = gi->m_cellAreaRect.Width();
    gi->m_cellAreaHeight = gi->m_cellAreaRect.Height();

    AdjustChildRects(&gi->m_cellAreaRect, &gi->m_topHeadingRect, &gi->m_sideHeadingRect, &gi->m_cornerRect,
                     &gi->m_vScrollRect, &gi->m_hScrollRect, &gi->m_tabRect);
    // There are no windows to move before OnCreate has made them.
    if (m_cellArea->m_hWnd) {
        m_cellArea->MoveWindow(&gi->m_cellAreaRect, TRUE);
        m_topHeading->MoveWindow(&gi->m_topHeadingRect, TRUE);
        m_sideHeading->MoveWindow(&gi->m_sideHeadingRect, TRUE);
        m_corner->MoveWindow(&gi->m_cornerRect, TRUE);
        m_vScroll->MoveWindow(&gi->m_vScrollRect, TRUE);
        m_hScroll->MoveWindow(&gi->m_hScrollRect, TRUE);
        m_tab->MoveWindow(&gi->m_tabRect, TRUE);
    }
    // These run before the bar sizes are restored, so they see this layout's sizes, with 0 for a
    // dropped bar.
    RecalcMaxTopRow();
    RecalcMaxLeftColumn();
    RepaintAllParts();

    // A hidden bar keeps its size for the next layout.
    gi->m_vScrollWidth = savedV;
    gi->m_hScrollHeight = savedH;
    // SelectSheet set these to -1 beforehand; here they take the current position.
    gi->m_prevTopRow = gi->m_topRow;
    gi->m_prevLeftColumn = gi->m_leftColumn;
    --g_layoutDepth;
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Repainting.

int CUGCtrl::RepaintAllParts() {
    if (!m_repaintAllowed) return 0;
    m_cellArea->RedrawAll();
    m_sideHeading->Update();
    m_corner->Update();
    m_vScroll->Update();
    m_hScroll->Update();
    m_tab->Update();
    m_topHeading->Update();
    return 0;
}

int CUGCtrl::RepaintAll() {
    RepaintAllParts();
    return 0;
}

int CUGCtrl::RepaintCell(int column, int row) {
    // The column is tested first, so (-1, -1) repaints the side heading. A heading is invalidated
    // whole, not one cell of it.
    CWnd* heading = column < 0 ? static_cast<CWnd*>(m_sideHeading) : row < 0 ? static_cast<CWnd*>(m_topHeading) : nullptr;
    if (heading) {
        if (heading->m_hWnd) {
            heading->Invalidate(TRUE);
            UpdateNow(heading);
        }
    } else {
        m_cellArea->RedrawCell(column, row);
    }
    return 0;
}

int CUGCtrl::RepaintCellRange(int startColumn, int startRow, int endColumn, int endRow) {
    m_cellArea->RedrawRange(startColumn, startRow, endColumn, endRow);
    return 0;
}

int CUGCtrl::SetPaintEnabled(int flag) {
    // The setting belongs to the current sheet. Turning it on repaints at once, subject to
    // EnableRepaint; turning it off repaints nothing.
    m_GI->m_paintEnabled = flag ? 1 : 0;
    if (flag) RepaintAll();
    return 0;
}

int CUGCtrl::EnableRepaint(int flag) {
    // This is control-wide, and turning it on does not repaint.
    m_repaintAllowed = flag ? 1 : 0;
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Settings.

int CUGCtrl::SetCurrentCellMarking(int mode) {
    // Any other mode returns 1 and leaves the setting as it was.
    if (mode < 0 || mode > 3) return 1;
    m_GI->m_currentCellMarking = mode;
    return 0;
}

int CUGCtrl::SetVScrollTracking(int mode) {
    m_GI->m_vThumbTracking = mode;
    m_vScroll->Update();
    return 0;
}

int CUGCtrl::SetHScrollTracking(int mode) {
    m_GI->m_hThumbTracking = mode;
    m_hScroll->Update();
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Sheets.

int CUGCtrl::SetSheetCount(int count) {
    if (count < 1 || count > 1024) return 1;
    const int old = SheetCount();
    if (count < old) {
        // Example: 5 sheets with sheet 4 current, then SetSheetCount(3): m_GI is cleared before
        // sheets 3 and 4 are freed. Sheet 2 takes the tab width and becomes current with a
        // repaint. SelectSheet's own tab-width copy is skipped here, because m_GI is null.
        const bool currentGoes = m_sheetIndex >= count;
        const int tabWidth = m_GI ? m_GI->m_tabWidth : 0;
        if (currentGoes) m_GI = nullptr;
        m_sheets.resize(static_cast<size_t>(count));
        if (currentGoes) {
            m_sheets.back()->m_tabWidth = tabWidth;
            SelectSheet(count - 1, 1);
        }
        return 0;
    }
    try {
        // Reserving first lets NewSheet's pushes proceed without reallocating. If allocation fails
        // partway, the sheets already added remain, and the result is UG_ERR_MEMORY. An unchanged
        // count adds nothing and returns 0.
        m_sheets.reserve(static_cast<size_t>(count));
        for (int i = old; i < count; ++i) NewSheet(i);
    } catch (const std::bad_alloc&) {
        return UG_ERR_MEMORY;
    }
    return 0;
}

int CUGCtrl::SelectSheet(int index, int repaint) {
    if (index < 0 || index >= SheetCount()) return 1;
    const int savedRepaint = m_repaintAllowed;
    // A zero repaint blocks repainting only during the switch; the earlier setting comes back at
    // the end.
    if (!repaint) m_repaintAllowed = 0;
    if (m_cellArea->m_hWnd) m_cellArea->SetFocus();
    CUGGridInfo* next = m_sheets[static_cast<size_t>(index)].get();
    // The tab bar keeps one width across sheets.
    if (m_GI && m_GI != next) next->m_tabWidth = m_GI->m_tabWidth;
    m_GI = next;
    HandSheetToChildren();
    m_sheetIndex = index;
    // -1 marks no earlier position for the new sheet. AdjustLayout replaces these when it runs.
    m_GI->m_prevTopRow = -1;
    m_GI->m_prevLeftColumn = -1;
    if (m_hWnd) AdjustLayout();
    m_repaintAllowed = savedRepaint;
    return 0;
}
