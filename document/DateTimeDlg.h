#pragma once
// CDateTimeDlg: date and time insertion (dialog 177). The user picks a day on the calendar and
// gets the text the insertion format makes of it at the dialog's time of day; the text can still
// be edited before OK. 形式 changes the format. FormatDate and FormatTime serve callers that
// insert without showing the dialog.
#include "DateOptions.h"
#include "Dialog.h"
#include "HaskoCalenderCtrl.h"
#include "OleDateTime.h"

class CDateTimeDlg : public CDialog {
    DECLARE_DYNAMIC(CDateTimeDlg)
public:
    // Reads the insertion format; the dialog's date is now.
    explicit CDateTimeDlg(CWnd* pParent = nullptr);

    // The controls.
    enum : int {
        kCalendarPlace = 298,
        kTextEdit = 264,
        kFormatButton = 344,
    };

    // The insertion format (its m_nHour and m_nMinute say whether a time is inserted).
    CDateOptions m_options;
    // The moment the dialog was made: its time of day goes with the chosen day.
    COleDateTime m_date;
    CHaskoCalenderCtrl m_calendar;
    // The edit's text; after OK, the result.
    CString m_strText;

    CString FormatDate(const COleDateTime& time) const { return m_options.FormatDate(time); }
    CString FormatTime(const COleDateTime& time) const { return m_options.FormatTime(time); }
    // The text for the calendar's day at the dialog's time of day.
    CString ComposeText() const;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnDateChange(NMHDR*, LRESULT*);
    void OnDayDoubleClick(NMHDR*, LRESULT*);
    void OnFormat();

    DECLARE_MESSAGE_MAP()

private:
    void ShowComposedText();
};
