/*
 * Runs the date-time insertion dialog: the calendar picks the day, and m_options turns it into the
 * text shown in the edit. The format button reloads the options after the settings dialog has
 * saved them.
 */
#include "DateTimeDlg.h"

#include "DateTimeSetDlg.h"

IMPLEMENT_DYNAMIC(CDateTimeDlg, CDialog)

BEGIN_MESSAGE_MAP(CDateTimeDlg, CDialog)
ON_NOTIFY(CHaskoCalenderCtrl::NotifyDateChanged, kCalendarPlace, OnDateChange)
ON_NOTIFY(CHaskoCalenderCtrl::NotifyMonthChanged, kCalendarPlace, OnDateChange)
ON_NOTIFY(CHaskoCalenderCtrl::NotifyDoubleClick, kCalendarPlace, OnDayDoubleClick)
ON_BN_CLICKED(kFormatButton, OnFormat)
END_MESSAGE_MAP()

CDateTimeDlg::CDateTimeDlg(CWnd* pParent)
    : CDialog(177, pParent), m_date(COleDateTime::GetCurrentTime()) {
    m_options.Load();
}

CString CDateTimeDlg::ComposeText() const {
    // Before the calendar window exists, or once it is gone, the dialog's own date stands in for
    // the chosen day.
    const COleDateTime& day = m_calendar.m_hWnd ? m_calendar.m_Date : m_date;
    const COleDateTime time(day.GetYear(), day.GetMonth(), day.GetDay(), m_date.GetHour(),
                            m_date.GetMinute(), m_date.GetSecond());
    return m_options.ComposeText(time);
}

void CDateTimeDlg::ShowComposedText() {
    m_strText = ComposeText();
    SetDlgItemText(kTextEdit, m_strText);
}

BOOL CDateTimeDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow();
    m_calendar.CreateFromStatic(kCalendarPlace, this);
    m_calendar.SetDate(m_date);
    m_calendar.SetFocus();
    ShowComposedText();
    return FALSE;  // the calendar has the focus
}

void CDateTimeDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kTextEdit, m_strText);
}

void CDateTimeDlg::OnDateChange(NMHDR*, LRESULT*) {
    // Any edit the user made to the text is read here and then replaced by the newly composed
    // text.
    UpdateData(TRUE);
    ShowComposedText();
    m_calendar.SetFocus();
}

void CDateTimeDlg::OnDayDoubleClick(NMHDR*, LRESULT*) { OnOK(); }

void CDateTimeDlg::OnFormat() {
    CDateTimeSetDlg dlg(this);
    dlg.m_date = m_date;
    if (dlg.DoModal() != IDOK) return;
    // The settings dialog wrote the profile on OK, so reloading picks up the new format.
    m_options.Load();
    ShowComposedText();
}
