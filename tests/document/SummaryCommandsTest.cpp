// The document's count, statistics, aggregation and cross-tabulation commands, driven as the
// user drives them: questions answered through the scripted host, dialogs through the dialog
// observer. Each dialog is saved as a screenshot (screenshots/ in the test's folder).
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLineEdit>
#include <QPalette>
#include <cerrno>
#include <deque>
#include <functional>
#include <unistd.h>

#include "../platform_core/ProfileFixture.h"
#include "CheckListBox.h"
#include "ComboBox.h"
#include "Dc.h"
#include "CompileDlg.h"
#include "CountDlg.h"
#include "CrossCompileDlg.h"
#include "FakeViews.h"
#include "File.h"
#include "FileDialog.h"
#include "ListBox.h"
#include "QueltDocHost.h"
#include "SumDlg.h"
#include "SummarySupport.h"
#include "../support/WholeText.h"

namespace {

std::string Caption(CWnd& w) {
    CString text;
    w.GetWindowText(text);
    return U(text);
}

// Renders the dialog's widget and saves it as a PNG under screenshots/ in the working directory,
// creating that folder when it is absent; the name is read as Latin-1, so it should stay ASCII.
void SaveShot(CWnd& d, const char* name) {
    QDir().mkpath(QStringLiteral("screenshots"));
    d.GetWidget()->grab().save(QStringLiteral("screenshots/%1.png").arg(QString::fromLatin1(name)));
}

// The documents the commands open, as tables, with the flags of their items.
class ResultHost : public IQueltDocHost {
public:
    // One record per document a command asks the host to open, taken at the moment of the call.
    struct Opened {
        TextTable table;
        BOOL listForm;
        int fixed;
        std::vector<int> ownSettings;  // IsProperty * 10 + Align, per item
    };
    std::vector<Opened> opened;
    // Copies out what the command hands over: the table, whether it asked for the list form, the
    // fixed-column count and each item's settings. It then returns nullptr, so no real document is
    // opened.
    CDocument* OpenNewCardData(CQueltData& data, BOOL listForm) override {
        Opened o{TableOf(data), listForm, data.m_property.m_fixed, {}};
        for (int i = 0; i < data.GetItemCount(); ++i) {
            // std::as_const selects the const overload of GetItemProperty, so the record reads
            // each property through the read-only accessor.
            const CItemProperty& p = std::as_const(data.m_header).GetItemProperty(i);
            // Packs two flags into one number: an item with m_isProperty 1 and m_align 2 gives 12;
            // an item with neither gives 0.
            o.ownSettings.push_back(p.m_isProperty * 10 + p.m_align);
        }
        opened.push_back(std::move(o));
        return nullptr;
    }
};

// Installs ResultHost as the document host and a dialog observer that runs the scripted steps in
// the order they were queued. Both fake views are attached, with the list view active, so commands
// read their current item and selection from the list view.
class SummaryCommands : public ProfileFixture {
protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        // Keeps the host that was installed before, so TearDown can put it back.
        previous = SetQueltDocHost(&results);
        // Each dialog that opens takes the front step. A dialog with no step queued fails the
        // test, and the lambda returns without closing it.
        platform_testing::SetDialogObserver([this](UINT id, CDialog& d) {
            ASSERT_FALSE(steps.empty()) << "dialog " << id << " was not expected";
            // The step is moved out and popped before it runs. That lets it queue further steps
            // (the save dialog inside the count dialog) without disturbing the one running.
            auto step = std::move(steps.front());
            steps.pop_front();
            step(id, d);
        });
        doc.AddView(&list);
        doc.AddView(&form);
        // Commands ask the active view for the current item and for the selected cards.
        doc.active = &list;
    }
    void TearDown() override {
        // The observer is removed first, then any armed write failure is cleared and the earlier
        // host restored.
        platform_testing::SetDialogObserver(nullptr);
        platform_testing::FailWritesAfter(-1, 0);
        SetQueltDocHost(previous);
        // Every queued step must have been used, which proves that each scripted dialog really
        // opened.
        EXPECT_TRUE(steps.empty());
        // No command changes the file or tells its views.
        EXPECT_FALSE(doc.IsModified());
        EXPECT_TRUE(list.updates.empty());
        EXPECT_TRUE(form.updates.empty());
        ProfileFixture::TearDown();
    }
    void Load(const std::string& cards) { LoadCards(doc.GetData(), cards); }
    // Queues a step for the next dialog. Steps must be queued before the command runs, because the
    // dialogs are modal and the command returns only after they close.
    void Then(std::function<void(UINT, CDialog&)> step) { steps.push_back(std::move(step)); }
    // Every question text asked through the scripted host so far, in the order asked.
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const auto& q : host.Questions()) out.push_back(U(q.text));
        return out;
    }
    // Reads the four columns of every row in the count dialog's list: rank, value, count and
    // share.
    static TextTable Rows(CCountDlg& d) {
        TextTable rows;
        for (int r = 0; r < d.m_list.GetItemCount(); ++r) {
            std::vector<std::string> row;
            for (int c = 0; c < 4; ++c) row.push_back(U(d.m_list.GetItemText(r, c)));
            rows.push_back(row);
        }
        return rows;
    }
    // The count dialog's rows, read when it opens; it is closed at once.
    TextTable CountedRows() {
        TextTable rows;
        Then([&rows](UINT id, CDialog& d) {
            EXPECT_EQ(id, 162u);
            rows = Rows(static_cast<CCountDlg&>(d));
            d.ClickButton(IDCANCEL);
        });
        doc.OnCountValues();
        return rows;
    }
    std::string File(const char* name) const { return dir + "/" + name; }

    std::deque<std::function<void(UINT, CDialog&)>> steps;
    ResultHost results;
    IQueltDocHost* previous = nullptr;
    FakeView list{IQueltDocView::kList};
    FakeView form{IQueltDocView::kCardForm};
    TestDoc doc;
};

// ---- Count per value -------------------------------------------------------------------------

TEST_F(SummaryCommands, TheSelectedCardsAreAskedAboutOnlyWhenThereAreSeveral) {
    // Four cards with the values a, b, a, c: a counts 2 of 4 (50.0%), and b and c count 1 each
    // (25.0%).
    Load("v\na\nb\na\nc\n");
    list.activeItem = 0;
    const TextTable all{{"1", "a", "2", "50.0%"}, {"2", "b", "1", "25.0%"}, {"3", "c", "1", "25.0%"}};
    // With no selected card or just one, every card is counted and no question is asked. With two
    // selected, answering yes counts only cards 1 and 3 (b and c, 50.0% each), and answering no
    // counts all.
    const struct {
        std::vector<UINT> selected;
        int answer;  // 0: no question
        TextTable rows;
    } cases[] = {
        {{}, 0, all},
        {{1}, 0, all},
        {{1, 3}, IDYES, {{"1", "b", "1", "50.0%"}, {"2", "c", "1", "50.0%"}}},
        {{1, 3}, IDNO, all},
    };
    for (const auto& c : cases) {
        list.selection = c.selected;
        // The question count is taken before the run, so each case can check that exactly one
        // question was added, and only when an answer was scripted.
        const std::size_t asked = host.Questions().size();
        // Answers are queued before the command, which asks its question while it runs.
        if (c.answer) host.Answer(c.answer);
        EXPECT_EQ(CountedRows(), c.rows);
        ASSERT_EQ(host.Questions().size(), asked + (c.answer ? 1 : 0));
        if (c.answer) {
            EXPECT_EQ(U(host.Questions().back().text), "選択カードのみを集計しますか？");
            EXPECT_EQ(host.Questions().back().type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
        }
    }
    // The card form writes its pending edit back first.
    EXPECT_EQ(std::count(form.calls.begin(), form.calls.end(), "WriteBackEdits"), 4);
}

// With no current item the command only shows a message: no step is queued, so a dialog opening
// here would fail the observer.
TEST_F(SummaryCommands, WithoutACurrentItemNothingIsCounted) {
    Load("v\na\n");
    list.activeItem = -1;
    host.Answer(IDOK);
    doc.OnCountValues();
    EXPECT_EQ(Texts(), std::vector<std::string>{"項目を選択してください"});
}

// Two empty values make one row with count 2, which is 100.0%.
TEST_F(SummaryCommands, EmptyValuesAreOneValue) {
    Load("v,w\n,1\n,2\n");
    list.activeItem = 0;
    EXPECT_EQ(CountedRows(), (TextTable{{"1", "", "2", "100.0%"}}));
}

// Values with a quote, a comma, a TAB, a line break and the byte 0x1A.
void LoadAwkwardValues(CQueltData& data) {
    // The quoted CSV yields seven cards: a"b, x,y, a"b, an empty value, t TAB u, "line" and "end".
    // The last two are then overwritten with a CR LF value and a 0x1A value. So a"b counts 2 of 7
    // (28.6%) and every other value 1 of 7 (14.3%).
    LoadCards(data, "v\n\"a\"\"b\"\n\"x,y\"\n\"a\"\"b\"\n\"\"\n\"t\tu\"\nline\nend\n");
    data.WritableCardAt(5)->SetValue(0, "l1\r\nl2");
    data.WritableCardAt(6)->SetValue(0, "z\x1Az");
}

TEST_F(SummaryCommands, TheCountGoesToACsvFileAndToTheClipboard) {
    LoadAwkwardValues(doc.GetData());
    list.activeItem = 0;
    const std::string target = File("counts.qcsv");
    // The target already exists, so saving asks whether to overwrite, and the test answers yes.
    Put(target, "old");
    Then([&](UINT id, CDialog& d) {
        auto& dlg = static_cast<CCountDlg&>(d);
        EXPECT_EQ(id, 162u);
        EXPECT_EQ(Caption(d), "件数集計");
        SaveShot(d, "dialog-162");
        // The rank, count and share columns must be right-aligned; the value column is not
        // checked.
        for (int c : {0, 2, 3}) {
            LVCOLUMN col{};
            col.mask = LVCF_FMT;
            dlg.m_list.GetColumn(c, &col);
            EXPECT_EQ(col.fmt, LVCFMT_RIGHT) << c;
        }
        // The save dialog: its title, first name, file types and overwrite question.
        Then([&](UINT fileId, CDialog& f) {
            auto& files = static_cast<CFileDialog&>(f);
            // The file dialog reaches the observer with id 0.
            EXPECT_EQ(fileId, 0u);
            EXPECT_EQ(Caption(f), "集計結果出力先ファイル名");
            EXPECT_EQ(files.GetFileNameText(), "Sum1.qcsv");
            ASSERT_FALSE(files.Filters().empty());
            EXPECT_EQ(files.Filters()[0].patterns, "*.qcsv");
            files.SetFileNameText(CString(target.c_str()));
            host.Answer(IDYES);  // the file exists
            f.ClickButton(IDOK);
        });
        // CSV first (which runs the nested save step), then copy, then cancel to close the count
        // dialog.
        d.ClickButton(CCountDlg::kCsvButton);
        d.ClickButton(CCountDlg::kCopyButton);
        d.ClickButton(IDCANCEL);
    });
    doc.OnCountValues();
    // Worked out by hand: every field quoted, quotes doubled, lines ending in CR LF; the
    // headings in code page 932 (順位 8F87 88CA, 内容 93E0 9765, カウント数 834A 8345 8393 8367
    // 9094, 割合 8A84 8D87).
    const std::string csv =
        "\"\x8F\x87\x88\xCA\",\"\x93\xE0\x97\x65\",\"\x83\x4A\x83\x45\x83\x93\x83\x67\x90\x94\","
        "\"\x8A\x84\x8D\x87\"\r\n"
        "\"1\",\"a\"\"b\",\"2\",\"28.6%\"\r\n"
        "\"2\",\"x,y\",\"1\",\"14.3%\"\r\n"
        "\"3\",\"\",\"1\",\"14.3%\"\r\n"
        "\"4\",\"t\tu\",\"1\",\"14.3%\"\r\n"
        "\"5\",\"l1\r\nl2\",\"1\",\"14.3%\"\r\n"
        "\"6\",\"z\x1Az\",\"1\",\"14.3%\"\r\n";
    // The whole file is replaced: none of the earlier "old" remains.
    EXPECT_EQ(Slurp(target), csv);
    // The clipboard text: TABs, LF alone, a value that would break a cell or a line in quotes.
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(),
              "順位\t内容\tカウント数\t割合\n"
              "1\t\"a\"\"b\"\t2\t28.6%\n"
              "2\tx,y\t1\t14.3%\n"
              "3\t\t1\t14.3%\n"
              "4\t\"t\tu\"\t1\t14.3%\n"
              "5\t\"l1\r\nl2\"\t1\t14.3%\n"
              "6\tz\x1Az\t1\t14.3%\n");
}

TEST_F(SummaryCommands, ACsvFileThatFailsPartWayKeepsTheOldFileAndTheDialog) {
    LoadAwkwardValues(doc.GetData());
    list.activeItem = 0;
    const std::string target = File("counts.qcsv");
    Put(target, "old");
    int tries = 0;
    Then([&](UINT, CDialog& d) {
        auto& dlg = static_cast<CCountDlg&>(d);
        // Arms the platform hook so that writes fail with ENOSPC after 20, which lets the CSV
        // write start and then fail. The error message it shows is answered in advance.
        platform_testing::FailWritesAfter(20, ENOSPC);
        host.Answer(IDOK);
        EXPECT_FALSE(dlg.WriteCsv(CString(target.c_str())));
        // The hook is disarmed at once, so the later write in the same dialog can succeed.
        platform_testing::FailWritesAfter(-1, 0);
        ++tries;
        // A device that takes nothing.
        if (::access("/dev/full", W_OK) == 0) {
            host.Answer(IDOK);
            EXPECT_FALSE(dlg.WriteCsv("/dev/full"));
            ++tries;
        }
        // The dialog is still open: a second write goes through.
        EXPECT_TRUE(d.IsWindowVisible());
        EXPECT_TRUE(dlg.WriteCsv(CString(File("again.qcsv").c_str())));
        d.ClickButton(IDCANCEL);
    });
    doc.OnCountValues();
    // The failed write left the existing file as it was.
    EXPECT_EQ(Slurp(target), "old");
    EXPECT_EQ(Slurp(File("again.qcsv")).substr(0, 1), "\"");
    const std::vector<std::string> texts = Texts();
    // Exactly one message per failed write. Each must begin with the open-failure line and name a
    // full disk as the reason.
    ASSERT_EQ(static_cast<int>(texts.size()), tries);
    for (const std::string& t : texts) {
        EXPECT_EQ(t.rfind("出力ファイルを開けません\n", 0), 0u) << t;
        EXPECT_NE(t.find("ディスクがいっぱいです"), std::string::npos) << t;
    }
}

// ---- Sum and average -------------------------------------------------------------------------

TEST_F(SummaryCommands, StatisticsOfTheDisplayedAndTheSelectedCards) {
    // Item n holds -1 and -2, item t holds text only, and item one holds 7 and an empty value, so
    // each case tests a different mix.
    Load("name,n,t,one\na,-1,x,7\nb,-2,y,\n");
    const struct {
        int item;
        std::vector<UINT> selected;
        bool wholeAverages;
        std::vector<std::string> all;
        std::vector<std::string> chosen;
    } cases[] = {
        {1, {0}, true, {"-3", "-2", "-1", "-2", "0.25", "0.5", "2"}, {"-1", "-1", "-1", "-1", "0", "0", "1"}},
        {1, {0, 1}, false, {"-3", "-1.5", "-1", "-2", "0.25", "0.5", "2"}, {"-3", "-1.5", "-1", "-2", "0.25", "0.5", "2"}},
        {2, {0}, false, {"", "", "", "", "", "", ""}, {"", "", "", "", "", "", ""}},
        {3, {}, false, {"7", "7", "7", "7", "0", "0", "1"}, {"", "", "", "", "", "", ""}},
        {-1, {}, false, {"", "", "", "", "", "", ""}, {"", "", "", "", "", "", ""}},  // item 0: names
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        list.activeItem = c.item;
        list.selection = c.selected;
        // The whole-number-average choice is read from the profile when the dialog opens. Field
        // order: sum, average, max, min, variance, deviation, count. For -1 and -2 the average is
        // -1.5, shown as -2 when whole averages are on. The variance is 0.25, since each value is
        // 0.5 from the mean, and the deviation is 0.5.
        Store().WriteProfileInt("System", "SumDlgIntAvr", c.wholeAverages ? 1 : 0);
        Then([&](UINT id, CDialog& d) {
            EXPECT_EQ(id, 144u);
            EXPECT_EQ(Caption(d), "合計と平均");
            // With no current item the combo starts on item 0.
            EXPECT_EQ(static_cast<CComboBox*>(d.GetDlgItem(CSumDlg::kItemCombo))->GetCurSel(), std::max(c.item, 0));
            std::vector<std::string> all, chosen;
            for (int i = 0; i < CSumDlg::kFieldCount; ++i) {
                CString text;
                d.GetDlgItemText(CSumDlg::kFirstAllField + i, text);
                all.push_back(U(text));
                d.GetDlgItemText(CSumDlg::kFirstSelectedField + i, text);
                chosen.push_back(U(text));
            }
            EXPECT_EQ(all, c.all);
            EXPECT_EQ(chosen, c.chosen);
            d.ClickButton(IDCANCEL);
        });
        doc.OnSumAverage();
    }
}

// The items are n (-1, -2) and m (10, 30). Ticking the box turns the average -1.5 into -2 and
// writes the profile at once. Choosing m recomputes the sum as 40.
TEST_F(SummaryCommands, TheStatisticsFollowTheItemAndTheBoxOnWhite) {
    Load("n,m\n-1,10\n-2,30\n");
    list.activeItem = 0;
    Then([&](UINT, CDialog& d) {
        CString average;
        d.GetDlgItemText(CSumDlg::kFirstAllField + 1, average);
        EXPECT_EQ(average, "-1.5");
        d.ClickButton(CSumDlg::kIntAverage);
        d.GetDlgItemText(CSumDlg::kFirstAllField + 1, average);
        EXPECT_EQ(average, "-2");
        EXPECT_EQ(Store().GetProfileInt("System", "SumDlgIntAvr", 0), 1u);
        auto* combo = static_cast<CComboBox*>(d.GetDlgItem(CSumDlg::kItemCombo));
        combo->SetCurSel(1);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(CSumDlg::kItemCombo, CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(combo->m_hWnd));
        d.GetDlgItemText(CSumDlg::kFirstAllField, average);
        EXPECT_EQ(average, "40");
        // The fields (ids below 500) are painted white; the check box and the combo box are not.
        auto& dlg = static_cast<CSumDlg&>(d);
        const struct {
            int id;
            bool white;
        } colours[] = {{CSumDlg::kFirstAllField, true}, {CSumDlg::kFirstSelectedField + 6, true},
                       {CSumDlg::kIntAverage, false}, {CSumDlg::kItemCombo, false}};
        for (const auto& c : colours) {
            CDC dc;
            dc.SetBkColor(RGB(1, 2, 3));
            // OnCtlColor is called directly on a DC preset to a marker colour. The fields must
            // come back white and the other controls must keep the marker.
            dlg.OnCtlColor(&dc, d.GetDlgItem(c.id), CTLCOLOR_STATIC);
            EXPECT_EQ(dc.GetBkColor(), c.white ? RGB(255, 255, 255) : RGB(1, 2, 3)) << c.id;
        }
        SaveShot(d, "dialog-144");
        // Unticking the box writes 0 back to the profile straight away, with no OK needed.
        d.ClickButton(CSumDlg::kIntAverage);
        EXPECT_EQ(Store().GetProfileInt("System", "SumDlgIntAvr", 1), 0u);
        d.ClickButton(IDCANCEL);
    });
    doc.OnSumAverage();
}

// Every figure of both columns is shown whole, the longest "%.10g" gives included: a spread in
// the hundreds of billions, and numbers of 98 digits, negative, with their exponents.
TEST_F(SummaryCommands, EveryFigureIsShownWhole) {
    // Each long value is a ten-digit number followed by 88 zeros, so it has 98 digits. The two sum
    // to -11.111111110e97, shown as -1.111111111e+98, with a mean of -5.555555555e+97. In the
    // spread case the sum is 0, and the variance is 677384.5568065 squared, 4.588498378e+11.
    const std::string big = std::string(88, '0');
    const struct {
        const char* label;
        std::string cards;
        std::vector<UINT> selected;     // every card: both columns show the same figures
        std::vector<std::string> shown;  // as worked out from the values
    } cases[] = {
        {"spread", "n\n677384.5568065\n-677384.5568065\n", {0, 1},
         {"0", "0", "677384.5568", "-677384.5568", "4.588498378e+11", "677384.5568", "2"}},
        {"sum", "n\n458849837800\n", {0},
         {"4.588498378e+11", "4.588498378e+11", "4.588498378e+11", "4.588498378e+11", "0", "0", "1"}},
        {"long", "n\n-1234567891" + big + "\n-9876543219" + big + "\n", {0, 1},
         {"-1.111111111e+98", "-5.555555555e+97", "-1.234567891e+97", "-9.876543219e+97",
          "1.867093439e+195", "4.320987664e+97", "2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Load(c.cards);
        list.activeItem = 0;
        list.selection = c.selected;
        Then([&](UINT, CDialog& d) {
            for (int column : {CSumDlg::kFirstAllField, CSumDlg::kFirstSelectedField}) {
                for (int i = 0; i < CSumDlg::kFieldCount; ++i) {
                    auto* field = qobject_cast<QLineEdit*>(d.GetDlgItem(column + i)->GetWidget());
                    ASSERT_NE(field, nullptr);
                    EXPECT_EQ(field->text().toStdString(), c.shown[static_cast<std::size_t>(i)]) << column + i;
                    // Each field must be wide enough to show its whole text, not just hold it.
                    EXPECT_TRUE(ShowsWholeText(field)) << column + i << ": " << field->text().toStdString();
                }
            }
            SaveShot(d, (std::string("dialog-144-") + c.label).c_str());
            d.ClickButton(IDCANCEL);
        });
        doc.OnSumAverage();
    }
}

// ---- Aggregation -----------------------------------------------------------------------------

TEST_F(SummaryCommands, AnAggregationNeedsAKeyAndColumnsWithinTheLimit) {
    // One key item k and 299 value items make exactly 300 items.
    std::string header = "k";
    std::string card = "a";
    for (int i = 1; i < 300; ++i) {
        header += ",v" + std::to_string(i);
        card += "," + std::to_string(i);
    }
    Load(header + "\n" + card + "\n" + card + "\n");
    ASSERT_EQ(doc.GetData().GetItemCount(), 300);
    list.activeItem = -1;
    // With CompilePer at 0 the ratios box opens unticked.
    Store().WriteProfileInt("System", "CompilePer", 0);
    Then([&](UINT id, CDialog& d) {
        EXPECT_EQ(id, 154u);
        EXPECT_EQ(Caption(d), "集計");
        auto* keys = static_cast<CListBox*>(d.GetDlgItem(CCompileDlg::kKeyList));
        auto* values = static_cast<CCheckListBox*>(d.GetDlgItem(CCompileDlg::kValueList));
        EXPECT_EQ(keys->GetCurSel(), -1);
        EXPECT_FALSE(d.IsDlgButtonChecked(CCompileDlg::kRatios));
        EXPECT_FALSE(d.IsDlgButtonChecked(CCompileDlg::kAverages));
        host.Answer(IDOK);
        d.ClickButton(IDOK);
        EXPECT_EQ(Texts().back(), "キー項目が選択されていません");
        keys->SetCurSel(0);
        // 2 + 299 items: one too many.
        for (int i = 1; i < 300; ++i) values->SetCheck(i, 1);
        host.Answer(IDOK);
        d.ClickButton(IDOK);
        EXPECT_EQ(Texts().back(), "項目数が300を越えました。これ以上はQUELTでは扱えません。");
        EXPECT_TRUE(d.IsWindowVisible());
        // Unticking one item leaves 298 value columns, which is within the limit, so OK now
        // succeeds.
        values->SetCheck(299, 0);
        d.SetDlgItemText(CCompileDlg::kKeyLength, "abc");
        d.ClickButton(IDOK);
    });
    doc.OnAggregate();
    ASSERT_EQ(results.opened.size(), 1u);
    const auto& r = results.opened[0];
    EXPECT_TRUE(r.listForm);
    ASSERT_EQ(r.table.size(), 2u);
    EXPECT_EQ(r.table[0].size(), 300u);
    EXPECT_EQ(r.table[1][0], "");  // "abc" cuts every key to nothing
    // Both cards fall into one row because their cut keys are equal: a count of 2.
    EXPECT_EQ(r.table[1][1], "2");
    // Column 298 holds v297, since the key and the count come first: 297 on each of two cards
    // gives 594.
    EXPECT_EQ(r.table[1][298], "594");  // v297 on two cards
    // The key column has no own setting (0); the count and the value columns carry 12.
    EXPECT_EQ(r.ownSettings[0], 0);
    EXPECT_EQ(r.ownSettings[1], 12);
    EXPECT_EQ(r.ownSettings[299], 12);
    EXPECT_EQ(Store().GetProfileInt("System", "CompilePer", 1), 0u);
}

TEST_F(SummaryCommands, TheAggregationDialogStartsAtTheCurrentItemAndRemembersRatios) {
    // Tokyo and tokyo form one group under the document's compare word. That gives Tokyo 2 of 3
    // cards (66.7%) and Osaka 1 (33.3%). The amount is 12 of 17 for Tokyo (70.6%) with an average
    // of 12/2 = 6.00, and 5 of 17 for Osaka (29.4%).
    Load("name,city,amount\nA,Tokyo,10\nB,Osaka,5\nC,tokyo,2\n");
    list.activeItem = 1;
    Then([&](UINT, CDialog& d) {
        EXPECT_EQ(static_cast<CListBox*>(d.GetDlgItem(CCompileDlg::kKeyList))->GetCurSel(), 1);
        EXPECT_TRUE(d.IsDlgButtonChecked(CCompileDlg::kRatios));  // System\CompilePer defaults to 1
        static_cast<CCheckListBox*>(d.GetDlgItem(CCompileDlg::kValueList))->SetCheck(2, 1);
        d.CheckDlgButton(CCompileDlg::kAverages, 1);
        SaveShot(d, "dialog-154");
        d.ClickButton(IDOK);
    });
    doc.OnAggregate();
    ASSERT_EQ(results.opened.size(), 1u);
    EXPECT_EQ(results.opened[0].table,
              (TextTable{{"city", "件数", "件数割合", "amount", "amount割合", "amount平均"},
                         {"Tokyo", "2", "66.7%", "12", "70.6%", "6.00"},
                         {"Osaka", "1", "33.3%", "5", "29.4%", "5.00"}}));
    // Counts, amounts and ratios carry 12, while the key column and the average column have 0.
    EXPECT_EQ(results.opened[0].ownSettings, (std::vector<int>{0, 12, 12, 12, 12, 0}));
    // OK stores the ratios box as it was left, still ticked.
    EXPECT_EQ(Store().GetProfileInt("System", "CompilePer", 0), 1u);
    // The current file is as it was.
    EXPECT_EQ(doc.GetData().GetItemCount(), 3);
    EXPECT_EQ(doc.GetData().m_foldFlags, 255);
    EXPECT_EQ(doc.m_nUndoArmed, 0);
}

// ---- Cross tabulation ------------------------------------------------------------------------

TEST_F(SummaryCommands, TheCrossTabulationBoxesComeFromTheProfileAndGoBackAtOk) {
    // Two cards, b/X/1 and a/Y/2. The profile turns the row total off and the column percentage
    // on, and the other boxes keep their defaults.
    Load("row,col,val\nb,X,1\na,Y,2\n");
    Store().WriteProfileInt("CrossCompile", "TotalTate", 0);
    Store().WriteProfileInt("CrossCompile", "PerYoko", 1);
    // The card form holds an edit not yet written back: it counts.
    form.onWriteBack = [this] { doc.GetData().WritableCardAt(0)->SetValue(2, "10"); };
    Then([&](UINT id, CDialog& d) {
        EXPECT_EQ(id, 1546u);
        EXPECT_EQ(Caption(d), "クロス集計");
        auto* value = static_cast<CComboBox*>(d.GetDlgItem(CCrossCompileDlg::kValueItem));
        CString first;
        value->GetLBText(0, first);
        EXPECT_EQ(U(first), "（件数）");
        EXPECT_EQ(value->GetCurSel(), 0);
        const std::vector<UINT> boxes{CCrossCompileDlg::kTotalRow, CCrossCompileDlg::kTotalColumn,
                                      CCrossCompileDlg::kPercentOfColumn, CCrossCompileDlg::kPercentOfRow,
                                      CCrossCompileDlg::kZero};
        std::vector<UINT> ticked;
        for (UINT box : boxes) ticked.push_back(d.IsDlgButtonChecked(static_cast<int>(box)));
        EXPECT_EQ(ticked, (std::vector<UINT>{0, 1, 0, 1, 1}));
        // The percentages exclude each other.
        d.ClickButton(CCrossCompileDlg::kPercentOfColumn);
        EXPECT_TRUE(d.IsDlgButtonChecked(CCrossCompileDlg::kPercentOfColumn));
        EXPECT_FALSE(d.IsDlgButtonChecked(CCrossCompileDlg::kPercentOfRow));
        d.ClickButton(CCrossCompileDlg::kPercentOfRow);
        EXPECT_FALSE(d.IsDlgButtonChecked(CCrossCompileDlg::kPercentOfColumn));
        d.ClickButton(CCrossCompileDlg::kPercentOfRow);  // off again
        d.ClickButton(CCrossCompileDlg::kZero);           // off
        static_cast<CComboBox*>(d.GetDlgItem(CCrossCompileDlg::kColumnItem))->SetCurSel(1);
        // Index 3 in the value combo is val, because the first entry is the count choice and the
        // items row, col and val follow it.
        value->SetCurSel(3);
        SaveShot(d, "dialog-1546");
        d.ClickButton(IDOK);
    });
    doc.OnCrossTabulate();
    ASSERT_EQ(results.opened.size(), 1u);
    EXPECT_EQ(results.opened[0].table,
              (TextTable{{"row", "X", "Y", "合計"}, {"a", "", "2", "2"}, {"b", "10", "", "10"}}));
    // The result opens with one fixed column, the row headings.
    EXPECT_EQ(results.opened[0].fixed, 1);
    EXPECT_EQ(results.opened[0].ownSettings, (std::vector<int>{0, 12, 12, 12}));
    const char* keys[] = {"TotalTate", "TotalYoko", "PerTate", "PerYoko", "Zero"};
    std::vector<UINT> stored;
    for (const char* key : keys) stored.push_back(Store().GetProfileInt("CrossCompile", key, 9));
    // Each box is written to the profile at OK, in key order TotalTate, TotalYoko, PerTate,
    // PerYoko, Zero.
    EXPECT_EQ(stored, (std::vector<UINT>{0, 1, 0, 0, 0}));
    // TearDown requires an unmodified document, and here only the card form's write-back set the
    // flag.
    doc.SetModifiedFlag(FALSE);  // the edit written back is the card form's doing
}

TEST_F(SummaryCommands, ACrossTabulationPastTheItemLimitOpensNothing) {
    // 299 different col values, together with the row heading and the total column, go past the
    // 300-item limit.
    std::string cards = "row,col\n";
    for (int i = 0; i < 299; ++i) cards += "r,c" + std::to_string(i) + "\n";
    Load(cards);
    Then([&](UINT, CDialog& d) {
        static_cast<CComboBox*>(d.GetDlgItem(CCrossCompileDlg::kColumnItem))->SetCurSel(1);
        d.ClickButton(IDOK);  // the total column is on by default
    });
    // The message about the limit is answered in advance; after it the command opens nothing.
    host.Answer(IDOK);
    doc.OnCrossTabulate();
    EXPECT_TRUE(results.opened.empty());
    EXPECT_EQ(Texts(), std::vector<std::string>{
                           "項目数が300を越えました。これ以上はQUELTでは扱えません。\n縦軸と横軸を変更するなどで対応してください。"});
}

}  // namespace
