/*
 * Ties a bar to its frame. AttachToFrame registers the bar when the parent is a CFrameWnd, and the
 * destructor removes it. EnableDocking keeps only the alignment bits and turns them into a tool
 * bar's allowed areas. WM_SETTEXT also sets the widget's title, and button clicks reach the frame
 * as plain commands.
 */
#include "ControlBar.h"

#include <QToolBar>

#include "FrameWnd.h"
#include "QtText.h"

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

CControlBar::CControlBar() = default;

CControlBar::~CControlBar() {
    if (m_pDockSite) m_pDockSite->RemoveControlBar(this);
}

void CControlBar::AttachToFrame(CWnd* pParentWnd) {
    m_pDockSite = dynamic_cast<CFrameWnd*>(pParentWnd);
    if (m_pDockSite) m_pDockSite->AddControlBar(this);
}

void CControlBar::EnableDocking(DWORD dwDockStyle) {
    // Bits outside CBRS_ALIGN_ANY are dropped before being stored.
    m_dwDockStyle = dwDockStyle & CBRS_ALIGN_ANY;
    if (auto* bar = qobject_cast<QToolBar*>(GetWidget())) {
        Qt::ToolBarAreas areas;
        if (m_dwDockStyle & CBRS_ALIGN_TOP) areas |= Qt::TopToolBarArea;
        if (m_dwDockStyle & CBRS_ALIGN_BOTTOM) areas |= Qt::BottomToolBarArea;
        if (m_dwDockStyle & CBRS_ALIGN_LEFT) areas |= Qt::LeftToolBarArea;
        if (m_dwDockStyle & CBRS_ALIGN_RIGHT) areas |= Qt::RightToolBarArea;
        bar->setAllowedAreas(areas);
        // A docking style of 0 fixes the bar, so it can neither move nor float.
        bar->setMovable(m_dwDockStyle != 0);
        bar->setFloatable(m_dwDockStyle != 0);
    }
}

LRESULT CControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
    // lParam holds the new text as a C string; a null text leaves the title as it was.
    if (message == WM_SETTEXT && lParam && GetWidget())
        GetWidget()->setWindowTitle(ToWindowText(CString(reinterpret_cast<const char*>(lParam))));
    return result;
}

BOOL CControlBar::IsVisible() const { return (GetStyle() & WS_VISIBLE) != 0; }

BOOL CControlBar::IsFloating() const {
    auto* bar = qobject_cast<QToolBar*>(GetWidget());
    return bar && bar->isFloating();
}

BOOL CControlBar::OnCommand(WPARAM wParam, LPARAM lParam) {
    // Only BN_CLICKED is passed on; any other notification goes to the base handler.
    if (m_pDockSite && HIWORD(wParam) == BN_CLICKED) {
        // Sent on with no control: the frame tests the command as it does a menu's.
        const UINT id = LOWORD(wParam);
        // The frame gets the id with no control handle; an id of 0 is swallowed but still reported
        // as handled.
        if (id != 0) m_pDockSite->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0);
        return TRUE;
    }
    return CWnd::OnCommand(wParam, lParam);
}
