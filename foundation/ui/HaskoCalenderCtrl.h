#pragma once
// A self-drawn month calendar: a header band with the month and two month buttons, the weekday
// names and six weeks from Sunday to Saturday, with Sundays, Saturdays, holidays, the selected
// day and today told apart by colour. It tells its parent of changes by WM_NOTIFY: 1 the date
// changed, 2 the shown month changed (always followed by 1), -3 a double click.
#include "Button.h"
#include "Font.h"
#include "OleDateTime.h"
#include "Wnd.h"

class CHaskoCalenderCtrl : public CWnd {
    DECLARE_DYNAMIC(CHaskoCalenderCtrl)
public:
    enum : int { NotifyDateChanged = 1, NotifyMonthChanged = 2, NotifyDoubleClick = -3 };
    enum : UINT { IdNextButton = 300, IdPrevButton = 301 };

    CHaskoCalenderCtrl();
    ~CHaskoCalenderCtrl() override;

    COLORREF m_BackColor;
    COLORREF m_HeaderColor;
    COLORREF m_OtherMonthColor;
    COLORREF m_WeekColor[7];  // Sunday first
    COLORREF m_HolidayColor;
    // The selected date; the owning dialog reads it directly.
    COleDateTime m_Date;
    // Per day 1 to 31 of the shown month: set while painting, cleared when the month changes.
    int m_Holiday[31];
    CFont m_Font;
    CFont m_BoldFont;
    CButton m_NextButton;
    CButton m_PrevButton;

    // Takes the place, id and layout slot of the dialog's static control with the id.
    BOOL CreateFromStatic(UINT nID, CWnd* pDialog);
    void SetDate(const COleDateTime& date);
    void NextMonth();
    void PrevMonth();
    void NextYear();
    void PrevYear();
    void MoveDays(int days);
    // The date of the day number under a point, or an invalid date (status invalid) for none.
    COleDateTime HitTestDay(CPoint point);
    BOOL PreTranslateMessage(MSG* pMsg) override;

    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnSize(UINT nType, int cx, int cy);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnLButtonDblClk(UINT nFlags, CPoint point);
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    UINT OnGetDlgCode();

    // Draws the calendar (the paint handler does this on the window; tests on an image).
    void Draw(CDC* pDC);

    DECLARE_MESSAGE_MAP()

private:
    void Notify(int code);
    void ChangeDate(const COleDateTime& date, bool alwaysNewMonth);
    void InvalidateDays();
    struct Metrics {
        int h;
        int w;
    };
    Metrics TextMetrics();
};
