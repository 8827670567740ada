#pragma once
// CDateTimeSetDlg: the insertion format of dates and times (dialog 1565), with a live example.
// OK stores the format in the profile.
#include "DateOptions.h"
#include "Dialog.h"
#include "OleDateTime.h"

class CDateTimeSetDlg : public CDialog {
    DECLARE_DYNAMIC(CDateTimeSetDlg)
public:
    // Reads the insertion format; the example's date is now.
    explicit CDateTimeSetDlg(CWnd* pParent = nullptr);

    // The controls.
    enum : int {
        kNengo = 155,
        kMark = 156,
        kNengappi = 157,
        kYear = 179,
        kMonth = 180,
        kDay = 181,
        kYear4 = 182,
        kWeek = 183,
        kHour = 262,
        kMinute = 263,
        kExample = 264,
        kTimeKanji = 287,
        kTime24 = 288,
        kAmPm = 290,
    };

    CDateOptions m_options;
    COleDateTime m_date;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // Writes the thirteen values and closes.
    void OnOK() override;
    // A day with a year needs its month: checking the day checks the month, unchecking the
    // month unchecks the day.
    void OnDayClicked();
    void OnMonthClicked();
    void OnChanged();

    DECLARE_MESSAGE_MAP()

private:
    // The example from the controls' present values.
    void ShowExample();
    BOOL m_bReady = FALSE;  // the controls are filled: their changes count
};
