/*
 * Edits a CDateOptions through check boxes, the mark edit and the AM/PM list. After each change it
 * shows the text that format makes of m_date. Data exchange moves the controls into m_options
 * before each example, and OK saves them to the profile.
 */
#include "DateTimeSetDlg.h"

IMPLEMENT_DYNAMIC(CDateTimeSetDlg, CDialog)

BEGIN_MESSAGE_MAP(CDateTimeSetDlg, CDialog)
ON_BN_CLICKED(kDay, OnDayClicked)
ON_BN_CLICKED(kMonth, OnMonthClicked)
ON_BN_CLICKED(kYear, OnChanged)
ON_BN_CLICKED(kYear4, OnChanged)
ON_BN_CLICKED(kNengo, OnChanged)
ON_BN_CLICKED(kWeek, OnChanged)
ON_BN_CLICKED(kNengappi, OnChanged)
ON_BN_CLICKED(kHour, OnChanged)
ON_BN_CLICKED(kMinute, OnChanged)
ON_BN_CLICKED(kTimeKanji, OnChanged)
ON_BN_CLICKED(kTime24, OnChanged)
ON_CBN_SELCHANGE(kAmPm, OnChanged)
ON_EN_CHANGE(kMark, OnChanged)
END_MESSAGE_MAP()

CDateTimeSetDlg::CDateTimeSetDlg(CWnd* pParent)
    : CDialog(1565, pParent), m_date(COleDateTime::GetCurrentTime()) {
    m_options.Load();
}

BOOL CDateTimeSetDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow();
    // Set by the state at opening only.
    if (CWnd* mark = GetDlgItem(kMark)) mark->EnableWindow(!m_options.m_nNengappi);
    // Change notifications raised while CDialog::OnInitDialog fills the controls arrive before
    // this line and are ignored by ShowExample.
    m_bReady = TRUE;
    ShowExample();
    return TRUE;
}

void CDateTimeSetDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    CDateOptions& o = m_options;
    DDX_Check(pDX, kYear, o.m_nYear);
    DDX_Check(pDX, kYear4, o.m_nYear4);
    DDX_Check(pDX, kNengo, o.m_nNengo);
    DDX_Check(pDX, kMonth, o.m_nMonth);
    DDX_Check(pDX, kDay, o.m_nDay);
    DDX_Check(pDX, kWeek, o.m_nWeek);
    DDX_Check(pDX, kNengappi, o.m_nNengappi);
    DDX_Text(pDX, kMark, o.m_strMark);
    DDX_Check(pDX, kHour, o.m_nHour);
    DDX_Check(pDX, kMinute, o.m_nMinute);
    DDX_Check(pDX, kTimeKanji, o.m_nTimeKanji);
    DDX_Check(pDX, kTime24, o.m_nTime24);
    DDX_CBIndex(pDX, kAmPm, o.m_nTimeAMPM);
}

void CDateTimeSetDlg::ShowExample() {
    if (!m_bReady) return;
    UpdateData(TRUE);
    SetDlgItemText(kExample, m_options.ComposeText(m_date));
}

void CDateTimeSetDlg::OnDayClicked() {
    // Checking the day while the year is on and the month is off also checks the month, so the
    // example never shows a year followed by a day alone.
    if (IsDlgButtonChecked(kDay) && IsDlgButtonChecked(kYear) && !IsDlgButtonChecked(kMonth))
        CheckDlgButton(kMonth, BST_CHECKED);
    ShowExample();
}

void CDateTimeSetDlg::OnMonthClicked() {
    if (!IsDlgButtonChecked(kMonth) && IsDlgButtonChecked(kYear) && IsDlgButtonChecked(kDay))
        CheckDlgButton(kDay, BST_UNCHECKED);
    ShowExample();
}

void CDateTimeSetDlg::OnChanged() { ShowExample(); }

void CDateTimeSetDlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    // DDX_CBIndex gives -1 when nothing in the list is selected, so the saved value stays within 0
    // to 2.
    if (m_options.m_nTimeAMPM < 0) m_options.m_nTimeAMPM = 0;
    m_options.Save();
    EndDialog(IDOK);
}
