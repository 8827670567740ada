// Date and time insertion: the composed text of every format, the format read from a profile
// that holds anything, the date-time dialog with its calendar, the format dialog, the header
// date codes and the date normalisation dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <ctime>
#include <deque>
#include <functional>
#include <string>

#include "../platform_core/ProfileFixture.h"
#include "Clock.h"
#include "ComboBox.h"
#include "DateNormalizeDlg.h"
#include "DateOptions.h"
#include "DateTimeDlg.h"
#include "DateTimeSetDlg.h"
#include "DialogShots.h"
#include "HeaderDateDlg.h"
#include "ItemCard.h"
#include "ListBox.h"
#include "TextSupport.h"

namespace {

std::time_t LocalMoment(int y, int mo, int d, int h, int mi) {
    std::tm t{};
    t.tm_year = y - 1900;
    t.tm_mon = mo - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = mi;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

// Options from their defaults with the changes a case names.
struct Opt {
    CDateOptions o;
    Opt& Year(int v = 1) { return o.m_nYear = v, *this; }
    Opt& Year4() { return o.m_nYear4 = 1, *this; }
    Opt& Month(int v) { return o.m_nMonth = v, *this; }
    Opt& Day(int v) { return o.m_nDay = v, *this; }
    Opt& NoWeek() { return o.m_nWeek = 0, *this; }
    Opt& Nengo() { return o.m_nNengo = 1, *this; }
    Opt& Nengappi() { return o.m_nNengappi = 1, *this; }
    Opt& Mark(const char* utf8) { return o.m_strMark = S(utf8), *this; }
    Opt& Hour() { return o.m_nHour = 1, *this; }
    Opt& Minute() { return o.m_nMinute = 1, *this; }
    Opt& Kanji() { return o.m_nTimeKanji = 1, *this; }
    Opt& Twelve(int ampm) { return o.m_nTime24 = 0, o.m_nTimeAMPM = ampm, *this; }
};

// The clock stands at Wednesday, 1 May 2019, 15:07 for every test here.
class DateInsertion : public ProfileFixture {
protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        platform_testing::SetClock(LocalMoment(2019, 5, 1, 15, 7));
        platform_testing::SetDialogObserver([this](UINT id, CDialog& d) {
            ASSERT_FALSE(steps.empty()) << "dialog " << id << " was not expected";
            auto step = std::move(steps.front());
            steps.pop_front();
            step(id, d);
        });
    }
    void TearDown() override {
        platform_testing::SetDialogObserver(nullptr);
        platform_testing::SetClock(std::nullopt);
        EXPECT_TRUE(steps.empty());
        ProfileFixture::TearDown();
    }
    void Then(std::function<void(UINT, CDialog&)> step) { steps.push_back(std::move(step)); }
    static std::string Text(CWnd& d, int id) {
        CString s;
        d.GetDlgItemText(id, s);
        return U(s);
    }
    std::deque<std::function<void(UINT, CDialog&)>> steps;
};

TEST_F(DateInsertion, TheExamplesAndEdgesOfTheFormat) {
    const COleDateTime now = COleDateTime::GetCurrentTime();
    ASSERT_EQ(now.GetHour(), 15);
    const struct {
        Opt opt;
        const char* text;
    } cases[] = {
        {Opt(), "05/01(水)"},
        {Opt().Year().Year4(), "2019/05/01(水)"},
        {Opt().Year().Nengappi().NoWeek(), "19年05月01日"},
        {Opt().Year().Nengo().Nengappi().NoWeek(), "令和1年05月01日"},
        {Opt().Year().Nengo().Mark(".").NoWeek(), "令和1.05.01"},
        {Opt().NoWeek().Hour().Minute(), "05/01 15:07"},
        {Opt().NoWeek().Hour().Minute().Twelve(2).Kanji(), "05/01 午後03時07分"},
        {Opt().NoWeek().Hour().Twelve(1), "05/01 PM03"},
        // Only the time: the blank before it stays.
        {Opt().Month(0).Day(0).NoWeek().Hour().Minute(), " 15:07"},
        {Opt().Month(0).Day(0).NoWeek().Minute().Kanji(), " 07分"},
        // The era needs the year.
        {Opt().Nengo().NoWeek(), "05/01"},
        {Opt().Year().Year4().Mark("").NoWeek(), "20190501"},
        // A '%' in the separator is shown as typed, never read as a conversion.
        {Opt().Year().Year4().Mark("%d%").NoWeek(), "2019%d%05%d%01"},
        {Opt().Year().Nengo().Mark("%Y").NoWeek(), "令和1%Y05%Y01"},
        {Opt().Year().Year4().Mark("／").NoWeek(), "2019／05／01"},
        // A year without month and day, and a day without month.
        {Opt().Year().Month(0).Day(0).NoWeek(), "19"},
        {Opt().Year().Month(0).NoWeek(), "19/01"},
    };
    for (const auto& c : cases) EXPECT_EQ(U(c.opt.o.ComposeText(now)), c.text) << c.text;
}

TEST_F(DateInsertion, BeforeTheFirstEraTheEraIsEmptyAndItsYearZero) {
    const Opt opt = Opt().Year().Nengo().Nengappi();
    EXPECT_EQ(U(opt.o.ComposeText(COleDateTime(1868, 1, 24, 9, 0, 0))), "0年01月24日(金)");
    EXPECT_EQ(U(opt.o.ComposeText(COleDateTime(1868, 1, 25, 9, 0, 0))), "明治1年01月25日(土)");
    // An hour before noon, and the 12 o'clock hours.
    const Opt twelve = Opt().Month(0).Day(0).NoWeek().Hour().Minute().Twelve(1);
    EXPECT_EQ(U(twelve.o.ComposeText(COleDateTime(2019, 5, 1, 0, 5, 0))), " AM12:05");
    EXPECT_EQ(U(twelve.o.ComposeText(COleDateTime(2019, 5, 1, 12, 5, 0))), " PM12:05");
    EXPECT_EQ(U(twelve.o.ComposeText(COleDateTime(2019, 5, 1, 11, 59, 0))), " AM11:59");
}

TEST_F(DateInsertion, TheStoredFormatIsReadSafely) {
    CDateOptions fresh;
    fresh.Load();
    EXPECT_EQ(U(fresh.ComposeText(COleDateTime::GetCurrentTime())), "05/01(水)");

    // Flags other than 0 count as on; an AM/PM choice out of range as none; a value of another
    // type as its default.
    Store().WriteProfileInt("DateOpt", "Year", 7);
    Store().WriteProfileInt("DateOpt", "Year4", -1);
    Store().WriteProfileInt("DateOpt", "Week", 0);
    Store().WriteProfileInt("DateOpt", "Hour", 2);
    Store().WriteProfileInt("DateOpt", "Time24", 0);
    Store().WriteProfileInt("DateOpt", "TimeAMPM", 5);
    Store().WriteProfileString("DateOpt", "Month", "yes");
    Store().WriteProfileInt("DateOpt", "Mark", 3);
    CDateOptions odd;
    odd.Load();
    EXPECT_EQ(odd.m_nYear, 1);
    EXPECT_EQ(odd.m_nHour, 1);
    EXPECT_EQ(odd.m_nTimeAMPM, 0);
    EXPECT_EQ(U(odd.ComposeText(COleDateTime::GetCurrentTime())), "2019/05/01 03");

    // A separator of over 1,000 bytes with '%' and double-byte characters.
    CString mark = S("年%Y月");
    for (int i = 0; i < 150; ++i) mark += S("区切り%");
    Store().WriteProfileString("DateOpt", "Mark", mark);
    Store().WriteProfileInt("DateOpt", "Hour", 0);
    CDateOptions lengthy;
    lengthy.Load();
    ASSERT_GT(lengthy.m_strMark.GetLength(), 1000);
    const std::string text = U(lengthy.ComposeText(COleDateTime::GetCurrentTime()));
    EXPECT_EQ(text, "2019" + U(mark) + "05" + U(mark) + "01");

    // One that ends in half a character (a lead byte alone), which must not swallow the
    // conversion after it.
    Store().WriteProfileString("DateOpt", "Mark", CString("-\x81"));
    CDateOptions broken;
    broken.Load();
    EXPECT_EQ(U(broken.ComposeText(COleDateTime::GetCurrentTime())), "2019-05-01");
}

TEST_F(DateInsertion, TheDialogComposesForTheChosenDayAtItsOwnTime) {
    Store().WriteProfileInt("DateOpt", "Hour", 1);
    Store().WriteProfileInt("DateOpt", "Minute", 1);
    CDateTimeDlg dlg;
    EXPECT_EQ(dlg.m_options.m_nHour, 1);
    EXPECT_EQ(dlg.m_options.m_nMinute, 1);
    Then([&](UINT id, CDialog& d) {
        EXPECT_EQ(id, 177u);
        auto& self = static_cast<CDateTimeDlg&>(d);
        EXPECT_EQ(Text(d, 264), "05/01(水) 15:07");
        SaveDialogShot(d, "dialog-177");
        // Typed text is replaced when another day is chosen (notification 1), and the focus
        // goes back to the calendar...
        QApplication::setActiveWindow(d.GetWidget());
        d.GetDlgItem(264)->SetFocus();
        d.SetDlgItemText(264, "typed");
        self.m_calendar.MoveDays(1);
        EXPECT_EQ(Text(d, 264), "05/02(木) 15:07");
        EXPECT_EQ(CWnd::GetFocus(), &self.m_calendar);
        // ... and by a change of month (2, then 1).
        self.m_calendar.NextMonth();
        EXPECT_EQ(Text(d, 264), "06/02(日) 15:07");
        // Typed over, OK returns what was typed.
        d.SetDlgItemText(264, S("締切 6/2"));
        d.ClickButton(IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(U(dlg.m_strText), "締切 6/2");
    EXPECT_EQ(U(dlg.FormatDate(COleDateTime(2019, 5, 6, 8, 9, 0))), "05/06(月)");
    EXPECT_EQ(U(dlg.FormatTime(COleDateTime(2019, 5, 6, 8, 9, 0))), "08:09");

    // A double click on a day closes with the text for that day.
    CDateTimeDlg again;
    Then([](UINT, CDialog& d) {
        auto& self = static_cast<CDateTimeDlg&>(d);
        self.m_calendar.MoveDays(-1);
        NMHDR hdr{self.m_calendar.m_hWnd, 298, CHaskoCalenderCtrl::NotifyDoubleClick};
        d.SendMessage(WM_NOTIFY, 298, reinterpret_cast<LPARAM>(&hdr));
    });
    ASSERT_EQ(again.DoModal(), IDOK);
    EXPECT_EQ(U(again.m_strText), "04/30(火) 15:07");

    CDateTimeDlg cancelled;
    Then([](UINT, CDialog& d) { d.ClickButton(IDCANCEL); });
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
}

TEST_F(DateInsertion, TheFormatButtonStoresTheFormatAndTheTextFollows) {
    CDateTimeDlg dlg;
    Then([&](UINT, CDialog& d) {
        EXPECT_EQ(Text(d, 264), "05/01(水)");
        d.ClickButton(344);  // the format dialog below runs inside
        EXPECT_EQ(Text(d, 264), "2019-05-01 午後03");
        d.ClickButton(IDCANCEL);
    });
    Then([&](UINT id, CDialog& d) {
        EXPECT_EQ(id, 1565u);
        EXPECT_EQ(Text(d, 264), "05/01(水)");
        EXPECT_TRUE(d.GetDlgItem(156)->IsWindowEnabled());
        d.ClickButton(179);  // year
        EXPECT_EQ(Text(d, 264), "19/05/01(水)");
        d.ClickButton(182);  // four digits
        d.ClickButton(183);  // no weekday
        d.SetDlgItemText(156, "-");
        EXPECT_EQ(Text(d, 264), "2019-05-01");
        d.ClickButton(262);  // hour
        d.ClickButton(288);  // 12 hours
        auto* ampm = static_cast<CComboBox*>(d.GetDlgItem(290));
        ASSERT_EQ(ampm->GetCount(), 3);
        ampm->SetCurSel(2);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(290, CBN_SELCHANGE), 0);
        EXPECT_EQ(Text(d, 264), "2019-05-01 午後03");
        SaveDialogShot(d, "dialog-1565");
        d.ClickButton(IDOK);
    });
    dlg.DoModal();
    const struct {
        const char* name;
        int value;
    } stored[] = {{"Year", 1},   {"Month", 1},  {"Day", 1},       {"Year4", 1},  {"Week", 0},
                  {"Nengo", 0},  {"Nengappi", 0}, {"Hour", 1},    {"Minute", 0}, {"TimeKanji", 0},
                  {"Time24", 0}, {"TimeAMPM", 2}};
    for (const auto& s : stored) EXPECT_EQ(static_cast<int>(Store().GetProfileInt("DateOpt", s.name, -9)), s.value) << s.name;
    EXPECT_EQ(Store().GetProfileString("DateOpt", "Mark"), "-");

    // Cancel writes nothing.
    CDateTimeSetDlg set;
    Then([](UINT, CDialog& d) {
        d.ClickButton(179);
        d.ClickButton(IDCANCEL);
    });
    set.DoModal();
    EXPECT_EQ(Store().GetProfileInt("DateOpt", "Year", -9), 1u);
}

TEST_F(DateInsertion, ADayWithAYearNeedsItsMonth) {
    Store().WriteProfileInt("DateOpt", "Nengappi", 1);
    CDateTimeSetDlg set;
    Then([](UINT, CDialog& d) {
        // The separator means nothing with 年月日; the state at opening decides, once.
        EXPECT_FALSE(d.GetDlgItem(156)->IsWindowEnabled());
        d.ClickButton(157);
        EXPECT_FALSE(d.GetDlgItem(156)->IsWindowEnabled());
        d.ClickButton(157);
        d.ClickButton(183);  // no weekday
        d.ClickButton(179);  // year: 年, 月, 日
        EXPECT_EQ(Text(d, 264), "19年05月01日");
        d.ClickButton(180);  // unchecking the month unchecks the day
        EXPECT_FALSE(d.IsDlgButtonChecked(181));
        EXPECT_EQ(Text(d, 264), "19年");
        d.ClickButton(181);  // checking the day checks the month
        EXPECT_TRUE(d.IsDlgButtonChecked(180));
        EXPECT_EQ(Text(d, 264), "19年05月01日");
        // Without the year, the day stands alone.
        d.ClickButton(179);
        d.ClickButton(180);
        EXPECT_TRUE(d.IsDlgButtonChecked(181));
        EXPECT_EQ(Text(d, 264), "01日");
        d.ClickButton(IDOK);
    });
    set.DoModal();
    EXPECT_EQ(Store().GetProfileInt("DateOpt", "Month", -9), 0u);
    EXPECT_EQ(Store().GetProfileInt("DateOpt", "Day", -9), 1u);
}

TEST_F(DateInsertion, HeaderDatesReturnTheCodeOfTheChosenLine) {
    const char* const lines[] = {"2019/05/01 (水)",     "2019/05/01 水曜日", "2019/05/01",
                                 "2019/05/01 15:07:00", "2019/05/01 15:07",  "05/01",
                                 "15:07:00",            "15:07"};
    CHeaderDateDlg dlg;
    Then([&](UINT id, CDialog& d) {
        EXPECT_EQ(id, 172u);
        auto* list = static_cast<CListBox*>(d.GetDlgItem(109));
        ASSERT_EQ(list->GetCount(), 8);
        for (int i = 0; i < 8; ++i) {
            CString s;
            list->GetText(i, s);
            EXPECT_EQ(U(s), lines[i]);
        }
        SaveDialogShot(d, "dialog-172");
        list->SetCurSel(7);
        d.ClickButton(IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strFormat, "%H:%M");

    CHeaderDateDlg twice;
    Then([](UINT, CDialog& d) {
        auto* list = static_cast<CListBox*>(d.GetDlgItem(109));
        list->SetCurSel(1);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(109, LBN_DBLCLK), reinterpret_cast<LPARAM>(list->m_hWnd));
    });
    ASSERT_EQ(twice.DoModal(), IDOK);
    EXPECT_EQ(twice.m_strFormat, "%Y/%m/%d %A");

    CHeaderDateDlg none;
    Then([](UINT, CDialog& d) { d.ClickButton(IDOK); });
    ASSERT_EQ(none.DoModal(), IDOK);
    EXPECT_TRUE(none.m_strFormat.IsEmpty());
}

TEST_F(DateInsertion, NormalisationAsksForTheItemAndTheForm) {
    CItemCard header;
    header.ParseLine(S("氏名,誕生日,入会日\n"), FALSE);
    CDateNormalizeDlg dlg;
    dlg.m_pHeader = &header;
    dlg.m_nItem = 1;
    Then([](UINT id, CDialog& d) {
        EXPECT_EQ(id, 215u);
        auto* items = static_cast<CComboBox*>(d.GetDlgItem(180));
        auto* forms = static_cast<CComboBox*>(d.GetDlgItem(304));
        ASSERT_EQ(items->GetCount(), 3);
        EXPECT_EQ(items->GetCurSel(), 1);
        ASSERT_EQ(forms->GetCount(), 3);
        EXPECT_EQ(forms->GetCurSel(), 0);
        CString form;
        forms->GetLBText(2, form);
        EXPECT_EQ(U(form), "年号y年M月D日");
        SaveDialogShot(d, "dialog-215");
        items->SetCurSel(2);
        forms->SetCurSel(2);
        d.ClickButton(IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nItem, 2);
    EXPECT_EQ(dlg.m_nForm, 2);
}

}  // namespace
