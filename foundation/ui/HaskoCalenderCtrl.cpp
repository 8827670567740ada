/*
 * Paints a month calendar by hand and turns clicks, wheel turns and keys into date changes.
 * Creation builds two fonts and the two month buttons, and size changes move the buttons. Painting
 * and hit testing each rebuild the same calendar::Layout from the font's text metrics and the
 * client rectangle, so a day is hit exactly where it was drawn. Every date change goes through
 * ChangeDate, which stores m_Date, repaints and sends WM_NOTIFY to the parent. The m_Holiday flags
 * are filled while painting and zeroed when the month changes.
 */
#include "HaskoCalenderCtrl.h"

#include <QLayout>
#include <QWidget>
#include <cstring>

#include "Brush.h"
#include "CalendarMonth.h"
#include "Codec932.h"
#include "ClientDC.h"
#include "Dc.h"
#include "PaintDC.h"
#include "JapaneseDate.h"
#include "VirtualKeys.h"

// The two ON_COMMAND entries route clicks on the child buttons, which carry IdNextButton and
// IdPrevButton, to NextMonth and PrevMonth.
IMPLEMENT_DYNAMIC(CHaskoCalenderCtrl, CWnd)

BEGIN_MESSAGE_MAP(CHaskoCalenderCtrl, CWnd)
ON_WM_CREATE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_SIZE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_MOUSEWHEEL()
ON_WM_GETDLGCODE()
ON_COMMAND(CHaskoCalenderCtrl::IdNextButton, NextMonth)
ON_COMMAND(CHaskoCalenderCtrl::IdPrevButton, PrevMonth)
END_MESSAGE_MAP()

CHaskoCalenderCtrl::CHaskoCalenderCtrl()
    : m_BackColor(RGB(255, 255, 255)),
      m_HeaderColor(RGB(0, 0, 255)),
      m_OtherMonthColor(RGB(128, 128, 128)),
      m_WeekColor{RGB(255, 0, 0), 0, 0, 0, 0, 0, RGB(0, 0, 255)},
      m_HolidayColor(RGB(255, 0, 0)),
      m_Date(COleDateTime::GetCurrentTime()),
      m_Holiday{} {}

CHaskoCalenderCtrl::~CHaskoCalenderCtrl() {
    // A window still attached when the object goes is destroyed first.
    if (m_hWnd) DestroyWindow();
}

// Returns FALSE without creating anything when the dialog is null or has no child with nID.
// Otherwise the calendar takes the static's rectangle and id, and the static is destroyed last,
// once its widget has left the layout.
BOOL CHaskoCalenderCtrl::CreateFromStatic(UINT nID, CWnd* pDialog) {
    CWnd* stat = pDialog ? pDialog->GetDlgItem(static_cast<int>(nID)) : nullptr;
    if (!stat) return FALSE;
    CRect r;
    stat->GetWindowRect(&r);
    // GetWindowRect gives screen coordinates, and Create needs the rectangle in the dialog's
    // client space.
    pDialog->ScreenToClient(&r);
    // The static's widget, its parent and that parent's layout are read before Create, while the
    // static is still in place.
    QWidget* old = stat->GetWidget();
    QWidget* holder = old->parentWidget();
    QLayout* layout = holder ? holder->layout() : nullptr;
    if (!Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP, r, pDialog, nID))
        return FALSE;
    // In a laid-out dialog the calendar takes the static's slot in the layout.
    QWidget* mine = GetWidget();
    // Each dimension takes the larger of the static's minimum and its current size: a minimum of
    // 50x20 and a rectangle of 180x150 give 180x150.
    mine->setMinimumSize(old->minimumSize().expandedTo(QSize(r.Width(), r.Height())));
    // Create makes the calendar a child of the dialog; when the static sat in a nested holder
    // widget, the calendar moves there so that holder's layout can manage it.
    if (layout && holder != pDialog->GetWidget()) mine->setParent(holder);
    // replaceWidget hands back the layout item that held the static, which the caller must delete;
    // when the static is not in the layout it returns null and the delete does nothing.
    if (layout) delete layout->replaceWidget(old, mine);
    // In Qt a widget given a new parent is hidden, so it must be shown again.
    mine->show();
    stat->DestroyWindow();
    return TRUE;
}

int CHaskoCalenderCtrl::OnCreate(LPCREATESTRUCT) {
    // CreatePointFont takes tenths of a point, so 90 means 9 points. The bold font copies this
    // LOGFONT with only the weight raised, so both fonts share face and height.
    m_Font.CreatePointFont(90, SJ("ＭＳ Ｐゴシック"));
    LOGFONT lf{};
    m_Font.GetLogFont(&lf);
    lf.lfWeight = FW_BOLD;
    m_BoldFont.CreateFontIndirect(&lf);
    SetFont(&m_Font, FALSE);
    CRect client;
    GetClientRect(&client);
    // TextMetrics selects m_Font, so the fonts must exist before the layout is computed here.
    const Metrics m = TextMetrics();
    const calendar::Layout layout(m.h, m.w, client);
    // The buttons are placed from the layout at creation, because OnSize skips its work until they
    // exist.
    m_NextButton.Create(">", WS_CHILD | WS_VISIBLE | WS_BORDER | BS_PUSHBUTTON, layout.nextButton,
                        this, IdNextButton);
    m_PrevButton.Create("<", WS_CHILD | WS_VISIBLE | WS_BORDER | BS_PUSHBUTTON, layout.prevButton,
                        this, IdPrevButton);
    m_NextButton.SetFont(&m_Font, FALSE);
    m_PrevButton.SetFont(&m_Font, FALSE);
    return 0;
}

// Returns the height and average character width of m_Font on a client DC. These two numbers and a
// rectangle are all that calendar::Layout is built from.
CHaskoCalenderCtrl::Metrics CHaskoCalenderCtrl::TextMetrics() {
    CClientDC dc(this);
    dc.SelectObject(&m_Font);
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    return Metrics{tm.tmHeight, tm.tmAveCharWidth};
}

void CHaskoCalenderCtrl::OnSize(UINT, int cx, int cy) {
    // WM_SIZE can arrive before OnCreate has made the buttons; until then there is nothing to
    // move.
    if (!m_NextButton.m_hWnd) return;
    const Metrics m = TextMetrics();
    // The layout rectangle starts at 0,0 and takes the new size from cx and cy.
    const calendar::Layout layout(m.h, m.w, CRect(0, 0, cx, cy));
    m_NextButton.MoveWindow(&layout.nextButton);
    m_PrevButton.MoveWindow(&layout.prevButton);
}

// Erasing is skipped because Draw fills the whole client area itself; an erase first would only
// flicker.
BOOL CHaskoCalenderCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

void CHaskoCalenderCtrl::OnPaint() {
    CPaintDC dc(this);
    Draw(&dc);
}

// Paints the background, header, weekday row, separator line and 42 day cells in that order, then
// restores the caller's font.
void CHaskoCalenderCtrl::Draw(CDC* pDC) {
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, m_BackColor);
    CFont* oldFont = pDC->SelectObject(&m_Font);
    pDC->SetBkMode(TRANSPARENT);
    TEXTMETRIC tm{};
    pDC->GetTextMetrics(&tm);
    const calendar::Layout layout(tm.tmHeight, tm.tmAveCharWidth, client);
    const int year = m_Date.GetYear(), month = m_Date.GetMonth();

    // The header band around the two buttons, and the month in it.
    const int saved = pDC->SaveDC();
    // Excluding the button rectangles keeps the header fill from painting over the child buttons;
    // SaveDC and RestoreDC bring back the full clip region afterwards.
    pDC->ExcludeClipRect(&layout.nextButton);
    pDC->ExcludeClipRect(&layout.prevButton);
    pDC->FillSolidRect(&layout.header, m_HeaderColor);
    pDC->RestoreDC(saved);
    pDC->SelectObject(&m_BoldFont);
    pDC->SetTextColor(RGB(255, 255, 255));
    CRect title = layout.header;
    // The title rectangle starts half a layout row below the header's top.
    title.top += layout.h / 2;
    pDC->DrawText(m_Date.Format(SJ("%Y年%m月")), &title, DT_CENTER | DT_VCENTER);
    pDC->SelectObject(&m_Font);

    const int days = GetDaysInMonth(year, month);
    // Holiday flags are recomputed on every paint for the shown month; the d <= 31 bound keeps
    // writes inside the 31 slots.
    for (int d = 1; d <= days && d <= 31; ++d) m_Holiday[d - 1] = IsHoliday(year, month, d) ? 1 : 0;

    // Sunday first, in the same order as m_WeekColor.
    static const char* const kNames[7] = {"日", "月", "火", "水", "木", "金", "土"};
    for (int c = 0; c < 7; ++c) {
        const CPoint p = layout.TextPos(0, c);
        pDC->SetTextColor(m_WeekColor[c]);
        pDC->TextOut(p.x, p.y, CStringFromUtf8(kNames[c]));
    }
    // The separator sits one pixel above the text of the first day row.
    const int lineY = layout.TextPos(1, 0).y - 1;
    pDC->MoveTo(client.left, lineY);
    pDC->LineTo(client.right, lineY);

    // The top-left cell's date. Cell (r, c) is that date plus 7r + c days, so row 2, column 3 is
    // 17 days on, and six rows give 42 cells.
    const COleDateTime first = calendar::FirstCellDate(year, month);
    const COleDateTime now = COleDateTime::GetCurrentTime();
    CBrush red(RGB(255, 0, 0));
    for (int r = 0; r < 6; ++r) {
        for (int c = 0; c < 7; ++c) {
            const COleDateTime day = first + COleDateTimeSpan(7 * r + c, 0, 0, 0);
            CString text;
            // "%2d" pads to two characters, so day 5 becomes " 5".
            text.Format("%2d", day.GetDay());
            const CPoint p = layout.TextPos(r + 1, c);
            const CSize size = pDC->GetTextExtent(text);
            // Colour precedence is other-month grey, then holiday colour, then the weekday colour;
            // the holiday lookup is reached only for days of the shown month, so its index stays
            // between 0 and 30.
            COLORREF color = m_WeekColor[c];
            if (!calendar::SameMonth(day, m_Date))
                color = m_OtherMonthColor;
            else if (m_Holiday[day.GetDay() - 1])
                color = m_HolidayColor;
            // The mark extends 2 pixels left and above the text and 4 beyond its right and bottom
            // edges; HitTestDay uses the same offsets.
            const CRect mark(p.x - 2, p.y - 2, p.x + size.cx + 4, p.y + size.cy + 4);
            // Only year, month and day are compared, so the time part of m_Date never matters.
            const bool selected =
                day.GetYear() == year && day.GetMonth() == month && day.GetDay() == m_Date.GetDay();
            // The selection overrides every colour with white text on a blue fill.
            if (selected) {
                pDC->FillSolidRect(&mark, RGB(0, 0, 255));
                color = RGB(255, 255, 255);
            }
            // Today is framed in red even in another month's cell, and the frame is drawn over any
            // selection fill.
            if (day.GetYear() == now.GetYear() && day.GetMonth() == now.GetMonth() &&
                day.GetDay() == now.GetDay())
                pDC->FrameRect(&mark, &red);
            pDC->SetTextColor(color);
            pDC->TextOut(p.x, p.y, text);
        }
    }
    pDC->SelectObject(oldFont);
}

// Rebuilds the same layout as Draw and scans the cells row by row; the first box containing the
// point gives the date.
COleDateTime CHaskoCalenderCtrl::HitTestDay(CPoint point) {
    CRect client;
    GetClientRect(&client);
    CClientDC dc(this);
    dc.SelectObject(&m_Font);
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    const calendar::Layout layout(tm.tmHeight, tm.tmAveCharWidth, client);
    // Every cell box uses the width of "55", so a day's box does not depend on its own digits.
    const CSize size = dc.GetTextExtent("55");
    const COleDateTime first = calendar::FirstCellDate(m_Date.GetYear(), m_Date.GetMonth());
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 7; ++c) {
            const CPoint p = layout.TextPos(r + 1, c);
            const CRect cell(p.x - 2, p.y - 2, p.x + size.cx + 4, p.y + size.cy + 4);
            if (cell.PtInRect(point)) return first + COleDateTimeSpan(7 * r + c, 0, 0, 0);
        }
    COleDateTime none;
    none.SetDate(0, 0, 0);  // invalid
    return none;
}

// ---------------------------------------------------------------------------------------------

void CHaskoCalenderCtrl::Notify(int code) {
    CWnd* parent = GetParent();
    if (!parent) return;
    // SendMessage returns only after the parent has handled the message, so the header on the
    // stack lives long enough.
    NMHDR hdr{m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID()), code};
    parent->SendMessage(WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()),
                        reinterpret_cast<LPARAM>(&hdr));
}

void CHaskoCalenderCtrl::InvalidateDays() {
    // Before the window exists there is nothing to repaint.
    if (!m_hWnd) return;
    // Everything but the two buttons, which paint themselves.
    CRect client;
    GetClientRect(&client);
    // The erase flag has no effect here, since OnEraseBkgnd draws nothing.
    InvalidateRect(&client, TRUE);
}

// An invalid date is ignored and sends no notification. Otherwise m_Date changes first, so a
// parent reading it inside either notification already sees the new date; a month change sends 2
// and then 1. Example: MoveDays(1) on 31 January gives 1 February and both notifications.
void CHaskoCalenderCtrl::ChangeDate(const COleDateTime& date, bool alwaysNewMonth) {
    if (date.GetStatus() != COleDateTime::valid) return;
    const COleDateTime old = m_Date;
    m_Date = date;
    InvalidateDays();
    if (alwaysNewMonth || !calendar::SameMonth(old, date)) {
        // The flags are zeroed so that nothing of the old month remains until the next paint
        // refills them.
        std::memset(m_Holiday, 0, sizeof m_Holiday);
        Notify(NotifyMonthChanged);
    }
    Notify(NotifyDateChanged);
}

void CHaskoCalenderCtrl::SetDate(const COleDateTime& date) { ChangeDate(date, false); }
void CHaskoCalenderCtrl::MoveDays(int days) {
    ChangeDate(m_Date + COleDateTimeSpan(days, 0, 0, 0), false);
}
// Month and year steps force NotifyMonthChanged every time.
void CHaskoCalenderCtrl::NextMonth() { ChangeDate(calendar::AddMonths(m_Date, 1), true); }
void CHaskoCalenderCtrl::PrevMonth() { ChangeDate(calendar::AddMonths(m_Date, -1), true); }
void CHaskoCalenderCtrl::NextYear() { ChangeDate(calendar::AddMonths(m_Date, 12), true); }
void CHaskoCalenderCtrl::PrevYear() { ChangeDate(calendar::AddMonths(m_Date, -12), true); }

// Focus is taken on the press so arrow and page keys reach the control; the date is chosen on
// release.
void CHaskoCalenderCtrl::OnLButtonDown(UINT, CPoint) { SetFocus(); }

void CHaskoCalenderCtrl::OnLButtonUp(UINT, CPoint point) {
    // A release outside every day box changes nothing.
    const COleDateTime day = HitTestDay(point);
    if (day.GetStatus() == COleDateTime::valid) SetDate(day);
}

void CHaskoCalenderCtrl::OnLButtonDblClk(UINT, CPoint) {
    // The preceding down and up messages of the double click have already set the date, so the
    // parent can read m_Date on the notification.
    SetFocus();
    Notify(NotifyDoubleClick);
}

BOOL CHaskoCalenderCtrl::OnMouseWheel(UINT, short zDelta, CPoint) {
    // Each wheel message moves exactly one week, whatever the delta's size: turning away from the
    // user (positive) goes back 7 days.
    MoveDays(zDelta > 0 ? -7 : 7);
    return TRUE;
}

// Asking for the arrow keys stops the dialog from using them to move focus.
UINT CHaskoCalenderCtrl::OnGetDlgCode() { return DLGC_WANTARROWS; }

BOOL CHaskoCalenderCtrl::PreTranslateMessage(MSG* pMsg) {
    // Only key downs aimed at this window are handled; WM_SYSKEYDOWN covers the same keys pressed
    // with Alt. Returning FALSE lets normal dispatch go on.
    if (pMsg->hwnd != m_hWnd || (pMsg->message != WM_KEYDOWN && pMsg->message != WM_SYSKEYDOWN))
        return FALSE;
    // The high bit of GetKeyState is set while the key is held down.
    const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    // Page Up and Page Down step a month, or a year with Shift; the arrows step a day or a week.
    // TRUE marks the key as consumed.
    switch (pMsg->wParam) {
        case VK_PRIOR:
            shift ? PrevYear() : PrevMonth();
            return TRUE;
        case VK_NEXT:
            shift ? NextYear() : NextMonth();
            return TRUE;
        case VK_LEFT:
            MoveDays(-1);
            return TRUE;
        case VK_RIGHT:
            MoveDays(1);
            return TRUE;
        case VK_UP:
            MoveDays(-7);
            return TRUE;
        case VK_DOWN:
            MoveDays(7);
            return TRUE;
        default:
            return FALSE;
    }
}
