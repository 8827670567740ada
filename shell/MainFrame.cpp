// CMainFrame: creation, the bars, the placement, closing and the title.
#include "MainFrame.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>

#include <cerrno>
#include <cstdlib>

#include "ClientDC.h"
#include "Codec932.h"
#include "CommandIds.h"
#include "Font.h"
#include "MDIChildWnd.h"
#include "PrintPreview.h"
#include "ProfileStore.h"
#include "QueltApp.h"
#include "QueltDoc.h"
#include "QtText.h"
#include "View.h"

IMPLEMENT_DYNAMIC(CMainFrame, CMDIFrameWnd)

namespace {
// Button lists in the order each bar shows them; every 0 entry is a separator between button
// groups. The mini bar repeats the normal bar's buttons and adds card, mark, in-item search and
// export buttons to the same strip.
const UINT kNormalButtons[] = {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0,     ID_FILE_PRINT, 0,     ID_EDIT_CUT, ID_EDIT_COPY,
                               ID_EDIT_PASTE, 0,     ID_SEARCH, ID_SEARCH_NEXT, ID_SEARCH_PREV, 0,     ID_CARD_ADD, 0,
                               ID_VIEW_CARD, ID_VIEW_LIST, 0,     ID_DATA_SORT, ID_DATA_MULTI_SORT, 0,     ID_DATA_FILTER, ID_DATA_UNFILTER};
const UINT kMiniButtons[] = {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0,     ID_FILE_PRINT, 0,     ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, 0,
                             ID_SEARCH, ID_SEARCH_NEXT, ID_SEARCH_PREV, 0,     ID_CARD_ADD, 0,     ID_VIEW_CARD, ID_VIEW_LIST, 0,     ID_DATA_SORT,
                             ID_DATA_MULTI_SORT, ID_DATA_FILTER, ID_DATA_UNFILTER, 0,     ID_CARD_CUT, ID_CARD_COPY, ID_CARD_PASTE, 0,     ID_MARK_TOGGLE, ID_MARK_NEXT,
                             ID_MARK_PREV, 0,     ID_DATA_OPEN_AS_FILE, 0,     ID_SEARCH_IN_ITEM, ID_SEARCH_IN_ITEM_NEXT, ID_SEARCH_IN_ITEM_PREV, 0,     ID_EXPORT_RTF_TEMPLATE};
const UINT kExtendButtons[] = {ID_FILE_PRINT_PREVIEW, ID_FILE_PRINT_FORM, 0,     ID_EDIT_REPLACE, 0,     ID_CARD_DELETE, 0,     ID_CARD_CUT, ID_CARD_COPY,
                               ID_CARD_PASTE, 0,     ID_CARD_UP, ID_CARD_DOWN, 0,     ID_DATA_SUM_AVERAGE, ID_DATA_COUNT_VALUES, ID_DATA_AGGREGATE, ID_DATA_CROSS_TABULATE,
                               0,     ID_DATA_EXTRACT_MATCHING, 0,     ID_ITEM_ADD, ID_ITEM_DELETE, ID_ITEM_RENAME, 0,     ID_ITEM_UP, ID_ITEM_DOWN,
                               0,     ID_FILE_PROPERTIES, ID_ITEM_PROPERTIES, 0,     ID_OPTION_SETTINGS, 0,     ID_OPTION_MOVE_MODE};
const UINT kArrowButtons[] = {ID_CARD_FIRST, ID_CARD_BACK_TEN, ID_CARD_PREV, 0, ID_CARD_GO_TO_NUMBER, 0, ID_CARD_NEXT, ID_CARD_FORWARD_TEN, ID_CARD_LAST};
// The first two panes are plain separators: OnCreate gives pane 1 the width of the card counter.
// The four lock panes after them are kept up to date by OnUpdateKeyIndicator.
const UINT kIndicators[] = {ID_SEPARATOR,     ID_SEPARATOR,     ID_INDICATOR_KANA,
                            ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};

// Reads an integer setting, with def used when the profile has no value for the key.
int Profile(const char* section, const char* key, int def) {
    return static_cast<int>(GetProfileStore().GetProfileInt(section, key, def));
}

// Creates one flat, dockable bar with a gripper and tooltips, loads its bitmap and sets its
// buttons. The && chain stops at the first step that fails and returns FALSE, and OnCreate then
// fails the whole window.
BOOL MakeBar(CMainFrame* frame, CToolBar& bar, UINT id, UINT bitmap, const UINT* ids, int count) {
    const DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS |
                        CBRS_FLYBY | CBRS_SIZE_DYNAMIC;
    return bar.CreateEx(frame, TBSTYLE_FLAT, style, RECT{}, id) && bar.LoadBitmap(bitmap) &&
           bar.SetButtons(ids, count);
}

// One number of the placement text: digits with an optional sign (none when unsigned).
bool ParseNumber(const CString& field, bool allowSign, long& value) {
    // Accepts only an optional leading sign followed by one or more decimal digits. So "", "+",
    // "-" and "12a" fail, and so does any sign when allowSign is false.
    const std::string t = field.ToStdString();
    if (t.empty()) return false;
    size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
    if (i == 1 && !allowSign) return false;
    if (i == t.size()) return false;
    for (size_t k = i; k < t.size(); ++k)
        if (t[k] < '0' || t[k] > '9') return false;
    // errno is cleared first so that only this strtol call can fail the field, through an overflow
    // (ERANGE). The digit check above has already made sure strtol reads the whole field.
    errno = 0;
    value = std::strtol(t.c_str(), nullptr, 10);
    return errno == 0;
}
}  // namespace

CMainFrame::CMainFrame() = default;
CMainFrame::~CMainFrame() = default;

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) { return CMDIFrameWnd::PreCreateWindow(cs); }

// Builds the frame in a fixed order: the four tool bars, the status bar, the function-key bar and
// then the layout bar. Any step that fails returns -1, so the window is not created.
int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CMDIFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
    // The mark of the program's window, and its icon.
    GetWidget()->setObjectName(QStringLiteral("QUELT"));
    GetWidget()->setWindowIcon(QIcon(QStringLiteral(":/icons/2.png")));

    if (!MakeBar(this, m_wndNormalBar, 2, 2, kNormalButtons, std::size(kNormalButtons)))
        return -1;
    // Only the large bar gets 37 by 37 buttons around 30 by 30 images; the other bars keep the
    // default sizes.
    m_wndNormalBar.SetSizes(SIZE{37, 37}, SIZE{30, 30});
    // Toolbar\Normal defaults to 0, so the large bar starts hidden until the user shows it. The
    // mini, extend and arrow bars default to 1 (shown). Each flag is kept in a member that OnClose
    // writes back.
    m_nNormal = Profile("Toolbar", "Normal", 0);
    if (!m_nNormal) m_wndNormalBar.ShowWindow(SW_HIDE);

    if (!MakeBar(this, m_wndMiniBar, 4, 4, kMiniButtons, std::size(kMiniButtons))) return -1;
    m_nMini = Profile("Toolbar", "Mini", 1);
    if (!m_nMini) m_wndMiniBar.ShowWindow(SW_HIDE);

    if (!MakeBar(this, m_wndExtendBar, 5, 5, kExtendButtons, std::size(kExtendButtons)))
        return -1;
    m_nExtend = Profile("Toolbar", "Extend", 1);
    if (!m_nExtend) m_wndExtendBar.ShowWindow(SW_HIDE);

    if (!MakeBar(this, m_wndArrowBar, 3, 3, kArrowButtons, std::size(kArrowButtons))) return -1;
    m_nArrow = Profile("Toolbar", "Arrow", 1);
    if (!m_nArrow) m_wndArrowBar.ShowWindow(SW_HIDE);

    if (!m_wndStatusBar.Create(this) ||
        !m_wndStatusBar.SetIndicators(kIndicators, std::size(kIndicators)))
        return -1;
    {
        // Pane 1 holds the card counter.
        CClientDC dc(&m_wndStatusBar);
        dc.SelectObject(m_wndStatusBar.GetFont());
        // A sample of the widest counter, five digits on each side of the slash, sets pane 1's
        // width in the status bar's own font.
        const CSize size = dc.GetTextExtent("55555/55555");
        m_wndStatusBar.SetPaneInfo(1, 0, 0, size.cx);
    }

    if (!CreateFuncBar()) return -1;

    // The layout bar is made from toolbar resource 160 and starts hidden; ShowLayoutBar shows it
    // when it is needed.
    if (!m_wndLayoutBar.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP, RECT{},
                                 AFX_IDW_TOOLBAR) ||
        !m_wndLayoutBar.LoadToolBar(160))
        return -1;
    m_wndLayoutBar.ShowWindow(SW_HIDE);

    m_wndNormalBar.SetWindowText(SJ("標準バー"));
    m_wndMiniBar.SetWindowText(SJ("標準バーミニ"));
    m_wndExtendBar.SetWindowText(SJ("拡張バー"));
    m_wndArrowBar.SetWindowText(SJ("矢印バー"));
    m_wndLayoutBar.SetWindowText(SJ("項目移動バー"));
    // Takes the normal bar's style and adds tooltips and a dynamic size, so the layout bar behaves
    // like the other bars once docked.
    m_wndLayoutBar.SetBarStyle(m_wndNormalBar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY |
                               CBRS_SIZE_DYNAMIC);
    for (CToolBar* bar :
         {&m_wndNormalBar, &m_wndMiniBar, &m_wndExtendBar, &m_wndArrowBar, &m_wndLayoutBar})
        bar->EnableDocking(CBRS_ALIGN_ANY);
    EnableDocking(CBRS_ALIGN_ANY);

    // The three bars are docked along the top in this order. RecalcLayout then gives the extend
    // bar its docked place, so the arrow bar can be put to its right.
    DockControlBar(&m_wndNormalBar, AFX_IDW_DOCKBAR_TOP);
    DockControlBar(&m_wndMiniBar, AFX_IDW_DOCKBAR_TOP);
    DockControlBar(&m_wndExtendBar, AFX_IDW_DOCKBAR_TOP);
    RecalcLayout();
    DockControlBarRightOf(&m_wndArrowBar, &m_wndExtendBar);
    DockControlBar(&m_wndLayoutBar, AFX_IDW_DOCKBAR_BOTTOM);

    // The saved bar positions and visibility override the docking above. The layout bar is hidden
    // again afterwards, because a saved state can have it shown.
    LoadBarState("General");
    m_wndLayoutBar.ShowWindow(SW_HIDE);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Placement.

BOOL CMainFrame::ParsePlacement(const CString& text, WINDOWPLACEMENT& wp) {
    std::vector<long> n;
    int start = 0;
    for (;;) {
        const int comma = text.Find(',', start);
        const CString field = comma < 0 ? text.Mid(start) : text.Mid(start, comma - start);
        long value = 0;
        // Splits the text on commas. The first two numbers (flags and show command) must be
        // unsigned, and the other eight may carry a sign. An empty field, as in "1,,2" or after a
        // trailing comma, fails the whole text.
        if (!ParseNumber(field, n.size() >= 2, value)) return FALSE;
        n.push_back(value);
        if (comma < 0) break;
        start = comma + 1;
    }
    // Exactly ten numbers, in the order FormatPlacement writes them: flags, show command,
    // minimised x and y, maximised x and y, then the normal rectangle's left, top, right and
    // bottom.
    if (n.size() != 10) return FALSE;
    // Numbers no window can have are a damaged value, not a placement.
    for (long v : n)
        if (v < -32768 || v > 32767) return FALSE;
    // The show command may be at most 11, and the normal rectangle needs a positive width and
    // height. So "0,1,-1,-1,-1,-1,100,100,900,700" passes, but a right edge of 100 with a left
    // edge of 100 fails.
    if (n[1] > 11 || n[8] <= n[6] || n[9] <= n[7]) return FALSE;
    // Clears the whole structure first, so no field the text does not give keeps an old value from
    // the caller.
    wp = WINDOWPLACEMENT{};
    wp.length = sizeof(WINDOWPLACEMENT);
    wp.flags = static_cast<UINT>(n[0]);
    wp.showCmd = static_cast<UINT>(n[1]);
    auto at = [&n](size_t i) { return static_cast<LONG>(n[i]); };
    wp.ptMinPosition = POINT{at(2), at(3)};
    wp.ptMaxPosition = POINT{at(4), at(5)};
    wp.rcNormalPosition = RECT{at(6), at(7), at(8), at(9)};
    return TRUE;
}

CString CMainFrame::FormatPlacement() const {
    WINDOWPLACEMENT wp{};
    GetWindowPlacement(&wp);
    // Of all flags only restore-to-maximised is kept. It is set while the window is maximised, so
    // a restored placement can return to the maximised state.
    wp.flags = IsZoomed() ? WPF_RESTORETOMAXIMIZED : 0;
    CString text;
    // Flags and show command are written unsigned and the eight coordinates as signed ints, which
    // is exactly what ParsePlacement accepts back.
    text.Format("%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", wp.flags, wp.showCmd,
                static_cast<int>(wp.ptMinPosition.x), static_cast<int>(wp.ptMinPosition.y),
                static_cast<int>(wp.ptMaxPosition.x), static_cast<int>(wp.ptMaxPosition.y),
                static_cast<int>(wp.rcNormalPosition.left), static_cast<int>(wp.rcNormalPosition.top),
                static_cast<int>(wp.rcNormalPosition.right),
                static_cast<int>(wp.rcNormalPosition.bottom));
    return text;
}

void CMainFrame::RestorePlacement(int nCmdShow) {
    WINDOWPLACEMENT wp{};
    // A missing, malformed or out-of-range stored value takes this fallback branch.
    if (!ParsePlacement(GetProfileStore().GetProfileString("Settings", "WindowPos", ""), wp)) {
        // No place kept: the system's choice is the middle of the screen's available area, the
        // window with its frame and title bar wholly inside it.
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect room = screen->availableGeometry();
            QWidget* w = GetWidget();
            // The window only shrinks, to at most nine tenths of the available area in each
            // direction, and is then centred. For example, on a 1920 by 1040 area a window 2000
            // pixels wide becomes 1728 wide, with its left edge at 96.
            w->resize(w->size().boundedTo(room.size() * 9 / 10));
            w->move(room.left() + (room.width() - w->width()) / 2,
                    room.top() + (room.height() - w->height()) / 2);
        }
        ShowWindow(nCmdShow);
        return;
    }
    // Only SW_SHOWNORMAL lets the stored show command stand. A start with SW_SHOWMINIMIZED, for
    // instance, stays minimised whatever was saved.
    if (nCmdShow != SW_SHOWNORMAL) wp.showCmd = static_cast<UINT>(nCmdShow);
    // A place on no screen (a screen that has gone) moves to the first screen.
    RECT& r = wp.rcNormalPosition;
    const QRect wanted(r.left, r.top, r.right - r.left, r.bottom - r.top);
    bool seen = false;
    // The stored rectangle counts as seen if it overlaps any screen's available area at all.
    // Otherwise it keeps its size and moves to the primary screen's top-left corner.
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->availableGeometry().intersects(wanted)) seen = true;
    if (!seen)
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            const QPoint at = screen->availableGeometry().topLeft();
            r = RECT{at.x(), at.y(), at.x() + wanted.width(), at.y() + wanted.height()};
        }
    SetWindowPlacement(&wp);
    // The window is shown with the show command that ended up in wp: the stored one, or the
    // caller's when that was not SW_SHOWNORMAL.
    ShowWindow(static_cast<int>(wp.showCmd));
}

// ---------------------------------------------------------------------------------------------
// Closing.

void CMainFrame::OnClose() {
    // In print preview a close request only ends the preview: the program stays open and nothing
    // is written to the profile.
    if (IsPreviewMode()) {
        // Closing the frame in preview ends the preview.
        if (CPrintPreview::Current())
            CPrintPreview::CloseCurrent();
        else
            OnSetPreviewMode(FALSE, nullptr);
        return;
    }
    // The bar state, placement and bar flags are written while the window still exists, before the
    // base close takes it down. The flags are the values UpdateBar last took from the bars' real
    // visibility.
    SaveBarState("General");
    GetProfileStore().WriteProfileString("Settings", "WindowPos", FormatPlacement());
    GetProfileStore().WriteProfileInt("Toolbar", "Normal", m_nNormal);
    GetProfileStore().WriteProfileInt("Toolbar", "Arrow", m_nArrow);
    GetProfileStore().WriteProfileInt("Toolbar", "Extend", m_nExtend);
    GetProfileStore().WriteProfileInt("Toolbar", "Mini", m_nMini);
    // Each document's editors write back before its save question (CQueltDoc::SaveModified).
    CMDIFrameWnd::OnClose();
}

void CMainFrame::OnSetPreviewMode(BOOL bPreview, CPrintPreviewState* pState) {
    // Once the base class has left preview, each bar is shown or hidden by its flag, so the bars
    // come back as the user had them before the preview.
    CMDIFrameWnd::OnSetPreviewMode(bPreview, pState);
    if (bPreview) return;
    m_wndNormalBar.ShowWindow(m_nNormal ? SW_SHOW : SW_HIDE);
    m_wndArrowBar.ShowWindow(m_nArrow ? SW_SHOW : SW_HIDE);
    m_wndExtendBar.ShowWindow(m_nExtend ? SW_SHOW : SW_HIDE);
    m_wndMiniBar.ShowWindow(m_nMini ? SW_SHOW : SW_HIDE);
}

void CMainFrame::ShowLayoutBar(BOOL bShow) {
    // Lays the frame out at once instead of waiting for a later layout pass.
    ShowControlBar(&m_wndLayoutBar, bShow, FALSE);
    RecalcLayout();
}

void CMainFrame::OnUpdateFrameTitle(BOOL bAddToTitle) {
    if (!(GetStyle() & FWS_ADDTOTITLE)) return;
    if (CMDIChildWnd* child = MDIGetActive())
        if (auto* doc = dynamic_cast<CQueltDoc*>(child->GetActiveDocument())) {
            // A non-empty title in the active document's settings replaces the whole frame text.
            // An empty title, or no document, falls through to the base class's usual title.
            const CString& title = doc->GetData().m_property.m_title;
            if (!title.IsEmpty()) {
                m_bTitleStale = FALSE;
                // Compared with the text set, not the one shown: the desktop adds the maximised
                // child's caption to what is shown.
                CString now;
                // SetWindowText runs only when the text really differs, so repeated title updates
                // do not reset an unchanged caption.
                GetWindowText(now);
                if (now != title) SetWindowText(title);
                return;
            }
        }
    CMDIFrameWnd::OnUpdateFrameTitle(bAddToTitle);
}

void CMainFrame::OnMDIActivated(CMDIChildWnd* pActive) {
    CMDIFrameWnd::OnMDIActivated(pActive);
    // Activation can come before OnCreate has made the status bar, and then there is no pane to
    // set.
    if (!m_wndStatusBar.m_hWnd) return;
    // A window not shown yet (its file still being read, or not opening at all) has no counter:
    // its views show it once the file is in.
    auto* doc = dynamic_cast<CQueltDoc*>(pActive ? pActive->GetActiveDocument() : nullptr);
    if (doc && pActive->IsWindowVisible())
        doc->ShowCardCounter();
    else
        m_wndStatusBar.SetPaneText(1, "");
}

BOOL CMainFrame::PreTranslateMessage(MSG* pMsg) {
    // Only key-down messages are handled here; all others go on unchanged. MDI system accelerators
    // such as Ctrl+F4 and Ctrl+F6 are tried first.
    if (pMsg->message != WM_KEYDOWN && pMsg->message != WM_SYSKEYDOWN) return FALSE;
    if (TranslateMDISysAccel(pMsg)) return TRUE;
    // With a document window active the views look keys up themselves, and the toolkit's own
    // widgets (the menu bar) keep theirs; a key that starts at a frame (the focus on the frame,
    // or on no window once the one that had it went) is the frame's.
    if (MDIGetActive()) {
        CWnd* start = CWnd::FromHandlePermanent(pMsg->hwnd);
        QWidget* focus = QApplication::focusWidget();
        // With a document window active, the frame takes the key only when the toolkit's focus is
        // on the message's own window (or there is no focus), and no window from it up through its
        // parents is a view.
        if (!start || (focus && focus != start->GetWidget())) return FALSE;
        for (CWnd* w = start; w; w = w->GetParent())
            if (dynamic_cast<CView*>(w)) return FALSE;
    }
    // The frame's key: with no document window active, or when the checks above did not hand the
    // key to a view or widget.
    return DispatchKey(pMsg);
}
