// The print form dialog: its stacked pages, its model of the settings list and fields, the
// header, font, items and label sheet buttons, and what the document keeps after OK or Cancel.
#include <QApplication>
#include <QTest>

#include <deque>
#include <functional>

#include "ComboBox.h"
#include "FontDialog.h"
#include "LabelDlg.h"
#include "LabelSheetModel.h"
#include "ListBox.h"
#include "PrintFixture.h"
#include "PrintFormDlg.h"
#include "PrintFormModel.h"
#include "PrintHost.h"
#include "PrintLabelList.h"
#include "ProfileStore.h"
#include "StackedPage.h"
#include "../shell/Screenshot.h"

namespace {

// ---- Models, without a window ---------------------------------------------------------------

OwningArray<CPrintProp> Settings(int n) {
    // Builds n settings named s0, s1 and so on, each owned by the returned array.
    OwningArray<CPrintProp> list;
    for (int i = 0; i < n; ++i) {
        auto* p = new CPrintProp;
        p->Name.Format("s%d", i);
        list.Add(p);
    }
    return list;
}

// Returns the names as UTF-8 strings, in list order, so whole lists can be compared.
std::vector<std::string> Names(OwningArray<CPrintProp>& list) {
    std::vector<std::string> out;
    for (const auto& p : list) out.push_back(U(p->Name));
    return out;
}

// The model tests need only the profile, with no document or window.
class PrintFormModelTest : public ProfileFixture {};

TEST_F(PrintFormModelTest, OpeningChecksTheListAndTheIndex) {
    OwningArray<CPrintProp> none;
    int current = 0;
    EXPECT_EQ(CPrintFormModel(none, 0).Open(current), CPrintFormModel::kEmpty);
    OwningArray<CPrintProp> two = Settings(2);
    // Each index outside 0..1 is reported as out of range and resets current to 0, the first
    // setting.
    for (int bad : {2, -1, 1000}) {
        current = bad;
        EXPECT_EQ(CPrintFormModel(two, 0).Open(current), CPrintFormModel::kIndexOutOfRange);
        EXPECT_EQ(current, 0);
    }
    current = 1;
    EXPECT_EQ(CPrintFormModel(two, 0).Open(current), CPrintFormModel::kOpened);
    EXPECT_EQ(current, 1);
}

TEST_F(PrintFormModelTest, CardFormMapsToTheLayoutChoiceAndAStaleOneStoresMinusThree) {
    OwningArray<CPrintProp> list = Settings(1);
    CPrintFormModel model(list, 2);  // two card layouts
    // A stored value from -2 up to below the layout count maps to stored + 2, so 1 gives choice 3;
    // anything else, here 2, -3 or -40, gives no choice (-1) and is stored back as -3.
    const struct { int stored, choice, back; } cases[] = {
        {-2, 0, -2}, {-1, 1, -1}, {0, 2, 0}, {1, 3, 1}, {2, -1, -3}, {-3, -1, -3}, {-40, -1, -3}};
    for (const auto& c : cases) {
        list[0]->CardForm = c.stored;
        const PrintFormFields f = model.Load(0);
        EXPECT_EQ(f.cardLayout, c.choice) << c.stored;
        model.Store(f, 0);
        EXPECT_EQ(list[0]->CardForm, c.back) << c.stored;
    }
}

TEST_F(PrintFormModelTest, StoringTheFieldsKeepsTheOtherOptionBitsAndTheRest) {
    OwningArray<CPrintProp> list = Settings(1);
    CPrintProp& p = *list[0];
    p.Options = 0xFFFF0001u;  // bit 0 and high bits belong to nobody here
    p.Header[0] = "h";
    p.TackPrint = 4;
    CPrintFormModel model(list, 0);
    PrintFormFields f = model.Load(0);
    f.form = 2;
    f.orientation = 2;
    f.numberMode = 1;
    f.wrap = 1;
    f.screenWidths = 0;
    f.pageBreak = 1;
    f.ruleEachCard = 0;
    f.itemFrame = 1;
    f.sotowaku = 7;
    f.keisen = 1;
    f.top = 12.5;
    model.Store(f, 0);
    // The masked bits survive Store unchanged.
    EXPECT_EQ(p.Options & 0xFFFF0001u, 0xFFFF0001u);
    EXPECT_EQ(p.GetOrientation(), 2);
    EXPECT_EQ(p.GetNumberMode(), 1);
    EXPECT_EQ(p.GetListWrap(), 1);
    EXPECT_EQ(p.GetListWidthFollowsScreen(), 0);
    EXPECT_EQ(p.GetPageBreakPerCard(), 1);
    EXPECT_EQ(p.GetItemFrame(), 1);
    EXPECT_EQ(p.PrintForm, 2);
    EXPECT_EQ(p.Sotowaku, 7);
    EXPECT_EQ(p.Keisen, 1);
    EXPECT_EQ(p.YohakuTop, 12.5);
    // Store leaves alone the values the fields do not carry: the header and TackPrint.
    EXPECT_EQ(p.Header[0], "h");
    EXPECT_EQ(p.TackPrint, 4);
    // Loading again gives back what was stored.
    const PrintFormFields again = model.Load(0);
    EXPECT_EQ(again.form, 2);
    EXPECT_EQ(again.itemFrame, 1);
}

TEST_F(PrintFormModelTest, DeleteMoveAndAdd) {
    OwningArray<CPrintProp> list = Settings(4);
    CPrintFormModel model(list, 0);
    EXPECT_EQ(model.Delete(3), 2);  // the last: the new last
    EXPECT_EQ(model.Delete(0), 0);  // any other: the one that moved up
    EXPECT_EQ(Names(list), (std::vector<std::string>{"s1", "s2"}));
    // A move past either end is refused and leaves the list as it was.
    EXPECT_FALSE(model.Move(0, -1));
    EXPECT_FALSE(model.Move(1, 1));
    EXPECT_EQ(Names(list), (std::vector<std::string>{"s1", "s2"}));
    EXPECT_TRUE(model.Move(0, 1));
    EXPECT_EQ(Names(list), (std::vector<std::string>{"s2", "s1"}));
    // Add appends after the last setting and returns its index; the new setting gets the given
    // form -1 and no print items.
    const int added = model.Add(S("新"), -1);
    EXPECT_EQ(added, 2);
    EXPECT_EQ(list[2]->PrintForm, -1);
    EXPECT_TRUE(list[2]->PrintItem.GetSize() == 0);
}

TEST_F(PrintFormModelTest, TheFontKeepsThreeTimesTheChosenHeightWhileZoomIsOn) {
    FontDescription f;
    f.faceName = "IPAGothic";
    f.height = 36;
    f.weight = 700;
    f.italic = 1;
    f.charSet = 128;
    LOGFONT lf = CPrintFormModel::ToLogFont(f, TRUE);
    // With zoom on, the LOGFONT height is a third of the stored one (36 becomes 12) and
    // FromLogFont multiplies by 3; with zoom off, 36 passes through unchanged.
    EXPECT_EQ(lf.lfHeight, 12);
    EXPECT_STREQ(lf.lfFaceName, "IPAGothic");
    EXPECT_EQ(CPrintFormModel::FromLogFont(lf, TRUE), f);
    EXPECT_EQ(CPrintFormModel::ToLogFont(f, FALSE).lfHeight, 36);
    EXPECT_EQ(CPrintFormModel::FromLogFont(CPrintFormModel::ToLogFont(f, FALSE), FALSE), f);
    // Three times -2000000000 lies outside the int range; the result has to stay negative.
    lf.lfHeight = -2000000000;
    EXPECT_LT(CPrintFormModel::FromLogFont(lf, TRUE).height, 0);  // no overflow
}

TEST_F(PrintFormModelTest, LabelSheetsMoveWithTheirNamesAndDeleteSelectsTheNeighbour) {
    std::vector<CPrintLabel> sheets(3);
    for (int i = 0; i < 3; ++i) sheets[static_cast<std::size_t>(i)].Name.Format("t%d", i);
    sheets[0].Row = 4;
    CLabelSheetModel model(sheets);
    // Both 3 and -1 lie outside three sheets and give 0.
    EXPECT_EQ(model.Valid(3), 0);
    EXPECT_EQ(model.Valid(-1), 0);
    EXPECT_FALSE(model.Move(0, -1));
    EXPECT_FALSE(model.Move(2, 1));
    // The whole sheet moves, so Row 4 goes with t0 to index 1.
    EXPECT_TRUE(model.Move(0, 1));
    EXPECT_EQ(sheets[1].Name, "t0");
    EXPECT_EQ(sheets[1].Row, 4);
    LabelSheetFields f = model.Load(1);
    // The down field is stored in Col, and Store keeps the sheet's name.
    f.down = 9;
    model.Store(f, 1);
    EXPECT_EQ(sheets[1].Col, 9);
    EXPECT_EQ(sheets[1].Name, "t0");
    // Deleting the last of three selects index 1; Add then appends at 2 with the default Row.
    EXPECT_EQ(model.Delete(2), 1);
    EXPECT_EQ(model.Add(""), 2);
    EXPECT_EQ(sheets[2].Row, CPrintLabel().Row);
}

// ---- Through the dialogs ---------------------------------------------------------------------

class ScriptedDialogs : public PrintFixture {
protected:
    // Each modal dialog that opens takes the next queued step and receives its own id and itself;
    // a dialog with no step left fails. Steps must be queued in the order the dialogs open, nested
    // ones included.
    void SetUp() override {
        PrintFixture::SetUp();
        platform_testing::SetDialogObserver([this](UINT id, CDialog& d) {
            ASSERT_FALSE(steps.empty()) << "dialog " << id << " was not expected";
            auto step = std::move(steps.front());
            steps.pop_front();
            step(id, d);
        });
    }
    // The observer is removed before the base tear-down, and every queued step must have run.
    void TearDown() override {
        platform_testing::SetDialogObserver(nullptr);
        EXPECT_TRUE(steps.empty());
        PrintFixture::TearDown();
    }
    void Then(std::function<void(UINT, CDialog&)> step) { steps.push_back(std::move(step)); }
    static CComboBox* Combo(CWnd& d, int id) { return static_cast<CComboBox*>(d.GetDlgItem(id)); }
    // Setting the selection alone sends no notice, so CBN_SELCHANGE is sent by hand and the dialog
    // reacts as it would to a user's choice.
    static void Choose(CWnd& d, int id, int index) {
        Combo(d, id)->SetCurSel(index);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(Combo(d, id)->m_hWnd));
    }
    static std::string Text(CWnd& d, int id) {
        CString s;
        d.GetDlgItemText(id, s);
        return U(s);
    }
    std::deque<std::function<void(UINT, CDialog&)>> steps;
};

// A stacked dialog on the print form template whose pages note their hooks.
struct HookLog {
    // Each entry reads "id hook".
    std::vector<std::string> events;
};

class NotingPage : public TStackedPage {
public:
    NotingPage(int id, HookLog& log, CWnd* parent) : TStackedPage(static_cast<UINT>(id), parent), m_id(id), m_log(log) {}
    void OnActivatePage() override { Note("activate"); }
    void OnDeactivatePage() override { Note("deactivate"); }
    void OnPageCreated() override { Note("created"); }
    void OnPageDestroying() override { Note("destroying"); }

private:
    // Entries look like "1562 activate".
    void Note(const char* what) { m_log.events.push_back(std::to_string(m_id) + " " + what); }
    int m_id;
    HookLog& m_log;
};

class NotingStackedDialog : public TStackedDialog {
public:
    explicit NotingStackedDialog(HookLog& log) : TStackedDialog(370, 1561), m_log(log) {}
    // Only ids 1562 to 1564 get a page; any other id, such as 9999, yields null and its entry has
    // no page.
    TStackedPage* CreatePage(int id) override {
        return id >= 1562 && id <= 1564 ? new NotingPage(id, m_log, this) : nullptr;
    }
    void OnPageChanged(int id, BOOL shown) override {
        m_log.events.push_back(std::to_string(id) + (shown ? " shown" : " hidden"));
    }
    BOOL OnInitDialog() override {
        TStackedDialog::OnInitDialog();
        // Pages are kept in add order, which the tests see in the created, cycling and closing
        // sequences; 9999 makes an entry with no page.
        for (int id : {1562, 1564, 1563, 9999}) AddPage(id);
        return TRUE;
    }

private:
    HookLog& m_log;
};

using StackedDialogTest = ScriptedDialogs;

TEST_F(StackedDialogTest, PagesCycleAnUnknownIdHidesAllAndClosingRunsTheHooksOncePerPage) {
    HookLog log;
    NotingStackedDialog dlg(log);
    Then([&](UINT id, CDialog&) {
        ASSERT_EQ(id, 1561u);
        // Adding creates each page in add order. None is shown, all are hidden yet enabled, and
        // with none shown the next page is the first.
        EXPECT_EQ(log.events, (std::vector<std::string>{"1562 created", "1564 created", "1563 created"}));
        EXPECT_EQ(dlg.GetShownPage(), nullptr);
        EXPECT_EQ(dlg.GetNextPage(), dlg.GetFirstPage());
        EXPECT_EQ(dlg.FindPage(9999)->created, 0);
        for (int id : {1562, 1563, 1564}) {
            EXPECT_FALSE(dlg.FindPage(id)->page->IsWindowVisible()) << id;
            EXPECT_TRUE(dlg.FindPage(id)->page->IsWindowEnabled()) << id;
        }
        log.events.clear();
        dlg.ShowFirstPage();
        dlg.ShowNextPage();
        dlg.ShowNextPage();
        EXPECT_EQ(dlg.GetShownPage()->id, 1563);
        dlg.ShowNextPage();  // the entry without a page: nothing shown
        EXPECT_EQ(dlg.GetShownPage(), nullptr);
        dlg.ShowNextPage();  // from none shown: the first
        ASSERT_NE(dlg.GetShownPage(), nullptr);
        EXPECT_EQ(dlg.GetShownPage()->id, 1562);
        EXPECT_TRUE(dlg.GetShownPage()->page->IsWindowVisible());
        // Fourteen events: showing 1562 first gives activate and shown (2); each of the next two
        // changes deactivates and hides one page and activates and shows another (8); the empty
        // entry only deactivates and hides 1563 (2); the return to 1562 gives 2.
        EXPECT_EQ(log.events.size(), 14u);
        log.events.clear();
        dlg.ShowPageById(1562);  // the shown page again: both hooks run
        EXPECT_EQ(log.events, (std::vector<std::string>{"1562 deactivate", "1562 hidden", "1562 activate",
                                                        "1562 shown"}));
        log.events.clear();
        // An unknown id hides the shown page and shows none.
        dlg.ShowPageById(4242);
        EXPECT_EQ(dlg.GetShownPage(), nullptr);
        EXPECT_EQ(log.events, (std::vector<std::string>{"1562 deactivate", "1562 hidden"}));
        dlg.ShowPageById(1564);
        // The log is cleared after 1564 is shown, so only the closing hooks remain.
        log.events.clear();
        dlg.ClickButton(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // Closing deactivates and destroys every page in add order, shown or not, and empties the page
    // list.
    EXPECT_EQ(log.events,
              (std::vector<std::string>{"1562 deactivate", "1562 destroying", "1564 deactivate", "1564 destroying",
                                        "1563 deactivate", "1563 destroying"}));
    EXPECT_EQ(dlg.GetPageCount(), 0);
}

TEST_F(ScriptedDialogs, EnterInAPageEndsTheDialogWithOkAndEscapeCancels) {
    Load("a\n1\n");
    // Return must end the dialog with OK and keep the typed 9; Escape must cancel, keep 5 and
    // leave the document unmodified.
    const struct { Qt::Key key; BOOL ok; } cases[] = {{Qt::Key_Return, TRUE}, {Qt::Key_Escape, FALSE}};
    for (const auto& c : cases) {
        Prop().Sotowaku = 5;
        doc.SetModifiedFlag(FALSE);
        Then([&](UINT, CDialog& d) {
            CWnd* page = static_cast<CPrintFormDlg&>(d).FindPage(1562)->page.get();
            CWnd* frame = page->GetDlgItem(151);  // the list page's frame width
            ASSERT_NE(frame, nullptr);
            ASSERT_TRUE(frame->IsWindowVisible());
            // The dialog is made active and the field focused, so the key reaches the field as a
            // user's would.
            QApplication::setActiveWindow(d.GetWidget());
            frame->SetFocus();
            page->SetDlgItemText(151, "9");
            QTest::keyClick(frame->GetWidget(), c.key);
        });
        EXPECT_EQ(CPrintFormDlg::RunForDocument(doc, nullptr), c.ok);
        EXPECT_EQ(Prop().Sotowaku, c.ok ? 9 : 5);
        EXPECT_EQ(doc.IsModified(), c.ok);
    }
}

TEST_F(ScriptedDialogs, ChecksStopTheActionWithTheRangeMessage) {
    Load("a\n1\n");
    Then([&](UINT, CDialog& d) {
        // Two answers are queued for the two messages the failed checks raise.
        host.Answer(IDOK);
        host.Answer(IDOK);
        CWnd* page = static_cast<CPrintFormDlg&>(d).FindPage(1562)->page.get();
        // 101 is above the 1 to 100 range, so OK is stopped with the range message.
        page->SetDlgItemText(151, "101");
        d.ClickButton(IDOK);
        page->SetDlgItemText(151, "1");
        // A non-number in 168 stops OK with the number message; Cancel then ends the dialog.
        d.SetDlgItemText(168, "x");
        d.ClickButton(IDOK);
        d.ClickButton(IDCANCEL);
    });
    EXPECT_FALSE(CPrintFormDlg::RunForDocument(doc, nullptr));
    ASSERT_EQ(host.Questions().size(), 2u);
    EXPECT_EQ(U(host.Questions()[0].text), "1 から 100 までの整数を入力してください。");
    EXPECT_EQ(U(host.Questions()[1].text), "数字を入力してください。");
}

TEST_F(ScriptedDialogs, AnIndexPastTheListShowsTheFirstAndLabelsDisableHeaderFooterAndMargins) {
    Load("a\n1\n");
    // A second setting is added and the first is set to form 1. Index 2 is past the two settings,
    // so the dialog reports it and opens at 0.
    doc.m_data.m_property.m_printProps.Add(new CPrintProp);
    doc.m_data.m_property.m_printProps[0]->PrintForm = 1;
    doc.m_data.m_property.m_printPropNo = 2;
    Then([&](UINT, CDialog& d) {
        auto& dlg = static_cast<CPrintFormDlg&>(d);
        EXPECT_EQ(dlg.m_nCurrent, 0);
        // Form 1 shows page 1564 and disables the six header, footer and margin controls; choosing
        // form 0 shows 1562 and enables them again.
        EXPECT_EQ(dlg.GetShownPage()->id, 1564);
        for (int id : {253, 254, 168, 169, 166, 167}) EXPECT_FALSE(d.GetDlgItem(id)->IsWindowEnabled()) << id;
        Choose(d, 196, 0);
        EXPECT_EQ(dlg.GetShownPage()->id, 1562);
        for (int id : {253, 254, 168, 169, 166, 167}) EXPECT_TRUE(d.GetDlgItem(id)->IsWindowEnabled()) << id;
        d.ClickButton(IDCANCEL);
    });
    host.Answer(IDOK);
    EXPECT_FALSE(CPrintFormDlg::RunForDocument(doc, nullptr));
    ASSERT_EQ(host.Questions().size(), 1u);
    EXPECT_EQ(U(host.Questions()[0].text), "印刷形式エラー２：印刷形式インデックスが範囲を超えています。");
    // Cancel leaves the document's setting at form 1.
    EXPECT_EQ(doc.m_data.m_property.m_printProps[0]->PrintForm, 1);
}

TEST_F(ScriptedDialogs, CancelAfterHeaderFontAndItemsLeavesTheFileAsItWasAndOkTakesThemAll) {
    Load("a,b\n1,2\n");
    Prop().ClearItems();
    Prop().Font.height = 36;
    doc.SetModifiedFlag(FALSE);
    doc.m_data.m_property.m_property = 0;
    GetProfileStore().WriteProfileInt("Print", "FontZoom", 1);
    // A copy to compare against after Cancel.
    const CPrintProp before = Prop();
    LONG chosenHeight = 0;
    // The same script runs first cancelled, then with OK; the checks after the loop see what the
    // OK pass stored.
    for (BOOL ok : {FALSE, TRUE}) {
        // Buttons 253, 165 and 155 open the header, font and items dialogs in turn, so the three
        // steps after this one are queued in that order.
        Then([&](UINT id, CDialog& d) {
            ASSERT_EQ(id, 1561u);
            d.ClickButton(253);
            d.ClickButton(165);
            d.ClickButton(155);
            d.ClickButton(ok ? IDOK : IDCANCEL);
        });
        Then([&](UINT id, CDialog& d) {
            ASSERT_EQ(id, 171u);
            CString caption;
            d.GetWindowText(caption);
            EXPECT_EQ(U(caption), "ヘッダの設定");
            d.SetDlgItemText(201, "left");
            d.ClickButton(251);  // the left box had the focus first
            d.ClickButton(IDOK);
        });
        Then([&](UINT, CDialog& d) {
            auto& font = static_cast<CFontDialog&>(d);
            // FontZoom is 1, so the stored 36 reaches the font dialog as 12.
            EXPECT_EQ(font.m_lf.lfHeight, 12);
            LOGFONT lf = font.m_lf;
            lf.lfHeight = 20;
            font.SetCurrentFont(lf);
            d.ClickButton(IDOK);
            // Read after OK, as the dialog holds it.
            chosenHeight = font.m_lf.lfHeight;
        });
        Then([&](UINT id, CDialog& d) {
            ASSERT_EQ(id, 117u);
            // After OK the setting has both items, where before it had none.
            d.ClickButton(164);
            d.ClickButton(IDOK);
        });
        EXPECT_EQ(CPrintFormDlg::RunForDocument(doc, nullptr), ok);
        if (!ok) {
            // Cancel keeps the setting equal to the copy, the document unmodified and its
            // m_property at 0.
            EXPECT_TRUE(Prop() == before);
            EXPECT_FALSE(doc.IsModified());
            EXPECT_EQ(doc.m_data.m_property.m_property, 0);
        }
    }
    // The header dialog stored "left" followed by the "&p" that button 251 added.
    EXPECT_EQ(U(Prop().Header[0]), "left&p");
    ASSERT_NE(chosenHeight, 0);
    // With zoom on, both the stored size and the profile size are three times the height chosen in
    // the dialog.
    EXPECT_EQ(Prop().Font.height, 3 * chosenHeight);
    EXPECT_EQ(Prop().GetItemCount(), 2);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.m_data.m_property.m_property, 1);
    EXPECT_EQ(GetProfileStore().GetProfileInt("Print", "FontZoom", 7), 1u);
    EXPECT_EQ(static_cast<int>(GetProfileStore().GetProfileInt("PFont", "Size", 0)), 3 * chosenHeight);
}

TEST_F(ScriptedDialogs, SettingsAreAddedRenamedMovedAndDeletedInTheCopyOnly) {
    Load("a\n1\n");
    Prop().Name = "one";
    Then([&](UINT, CDialog& d) {
        auto& dlg = static_cast<CPrintFormDlg&>(d);
        d.ClickButton(170);  // add: refused without a name, then "two" without a form
        EXPECT_EQ(Names(dlg.m_settings), (std::vector<std::string>{"one", "two"}));
        EXPECT_EQ(dlg.m_nCurrent, 1);
        EXPECT_EQ(dlg.m_settings[1]->PrintForm, -1);
        EXPECT_EQ(dlg.GetShownPage()->id, 1562);  // the page before stays
        EXPECT_TRUE(d.GetDlgItem(253)->IsWindowEnabled());
        d.ClickButton(172);  // rename to nothing
        d.ClickButton(249);  // the last: nothing moves
        // Only the rename shows: the second name is now empty.
        EXPECT_EQ(Names(dlg.m_settings), (std::vector<std::string>{"one", ""}));
        d.ClickButton(248);
        // Moving index 1 up swaps the two settings and selects index 0.
        EXPECT_EQ(Names(dlg.m_settings), (std::vector<std::string>{"", "one"}));
        EXPECT_EQ(dlg.m_nCurrent, 0);
        d.ClickButton(171);  // delete the renamed one
        EXPECT_EQ(Names(dlg.m_settings), (std::vector<std::string>{"one"}));
        d.ClickButton(171);  // the only one
        d.ClickButton(IDCANCEL);
    });
    // The name dialog 240, opened by add: OK with no name is refused with a message, and then
    // "two" is accepted.
    Then([&](UINT id, CDialog& d) {
        ASSERT_EQ(id, 240u);
        host.Answer(IDOK);
        d.ClickButton(IDOK);
        d.SetDlgItemText(197, "two");
        d.ClickButton(IDOK);
    });
    // The rename dialog 102 opens on the current name, which is then emptied.
    Then([&](UINT id, CDialog& d) {
        ASSERT_EQ(id, 102u);
        EXPECT_EQ(Text(d, 104), "two");
        d.SetDlgItemText(104, "");
        d.ClickButton(IDOK);
    });
    // All answers are IDOK, so it does not matter which message takes which answer.
    host.Answer(IDOK);  // delete?
    host.Answer(IDOK);  // only one
    EXPECT_FALSE(CPrintFormDlg::RunForDocument(doc, nullptr));
    std::vector<std::string> asked;
    for (const auto& q : host.Questions()) asked.push_back(U(q.text));
    EXPECT_EQ(asked, (std::vector<std::string>{"設定名を入力してください", "この設定を削除しますか？",
                                               "設定が一つしかありませんので削除できません。この設定を修正してください"}));
    // Every change went to the dialog's copy; after Cancel the document keeps its one setting and
    // stays unmodified.
    EXPECT_EQ(Names(doc.m_data.m_property.m_printProps), (std::vector<std::string>{"one"}));
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(ScriptedDialogs, NoPrintSettingIsReportedAndChangesNothing) {
    Load("a\n1\n");
    // With no settings the error is shown before any dialog opens, as no step is queued, and
    // nothing changes.
    doc.m_data.m_property.m_printProps.RemoveAll();
    host.Answer(IDOK);
    EXPECT_FALSE(CPrintFormDlg::RunForDocument(doc, nullptr));
    ASSERT_EQ(host.Questions().size(), 1u);
    EXPECT_EQ(U(host.Questions()[0].text), "印刷形式エラー１：印刷形式が一つもありません");
    EXPECT_TRUE(doc.m_data.m_property.m_printProps.IsEmpty());
    EXPECT_FALSE(doc.IsModified());
}

// 1000 sheets, the last with 0 across, 1000000 down and a 255-character name; the dialog opens on
// that last sheet.
TEST_F(ScriptedDialogs, AThousandSheetsWithWildCountsOpenAtTheOneAsked) {
    CPrintLabelList labels;
    labels.Labels().resize(1000);
    labels[999].Row = 0;
    labels[999].Col = 1000000;
    labels[999].Name = CString(255, 'n');
    CLabelDlg dlg(labels);
    dlg.m_nCurrent = 999;
    Then([&](UINT, CDialog& d) {
        // The combo holds every sheet, and controls 175 and 177 show the last sheet's Row and Col.
        EXPECT_EQ(Combo(d, 246)->GetCount(), 1000);
        EXPECT_EQ(Text(d, 175), "0");
        EXPECT_EQ(Text(d, 177), "1000000");
        host.Answer(IDOK);
        d.ClickButton(IDOK);  // 0 across is refused
        d.ClickButton(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(labels.GetSize(), 1000);
    EXPECT_EQ(host.Questions().size(), 1u);
}

// The label sheets of the program, kept in a file of the test's folder.
class LabelHost : public IPrintHost {
public:
    // Reloads the list on each call and always returns the same object.
    CPrintLabelList& LoadLabelDefinitions() override {
        list.Load();
        return list;
    }
    CPrintLabelList list;
};

TEST_F(ScriptedDialogs, TheLabelPageWritesTheSheetsAfterOkAndAfterCancel) {
    Load("a\n1\n");
    Prop().PrintForm = 1;
    // The profile points the label file at the test's folder.
    const std::string file = dir + "/printtack.dat";
    GetProfileStore().WriteProfileString("System", "PrintTackFile", file.c_str());
    LabelHost labels;
    // The previous host is restored after both passes.
    IPrintHost* previous = SetPrintHost(&labels);
    for (BOOL ok : {FALSE, TRUE}) {
        // The file is removed before each pass, so a non-empty file afterwards was written during
        // that pass.
        std::remove(file.c_str());
        Then([&](UINT, CDialog& d) {
            // Clicking 177 on the label page opens the label dialog 118, nested inside this step,
            // before OK closes the print form.
            static_cast<CPrintFormDlg&>(d).FindPage(1564)->page->GetDlgItem(177)->SendMessage(BM_CLICK);
            d.ClickButton(IDOK);
        });
        Then([&](UINT id, CDialog& d) {
            ASSERT_EQ(id, 118u);
            if (!ok) {
                // The first use: one sheet "標準", 2 across, 6 down, starts at 10 mm.
                EXPECT_EQ(Combo(d, 246)->GetCount(), 1);
                EXPECT_EQ(Text(d, 246), "標準");
                EXPECT_EQ(Text(d, 175), "2");
                EXPECT_EQ(Text(d, 177), "6");
                EXPECT_EQ(Text(d, 201), "10");
                EXPECT_EQ(Text(d, 202), "10");
                // 0 and 101 across are each refused with the range message.
                for (const char* bad : {"0", "101"}) {
                    host.Answer(IDOK);
                    d.SetDlgItemText(175, bad);
                    d.ClickButton(IDOK);
                }
                d.SetDlgItemText(175, "3");
                d.ClickButton(170);  // a second sheet, kept after Cancel
                d.ClickButton(IDCANCEL);
            } else {
                // The OK pass picks the second sheet, which is stored as TackPrint 1.
                Choose(d, 246, 1);
                d.ClickButton(IDOK);
            }
        });
        if (!ok)
            Then([&](UINT id, CDialog& d) {
                // The name dialog for the sheet added with button 170.
                ASSERT_EQ(id, 102u);
                d.SetDlgItemText(104, "A4");
                d.ClickButton(IDOK);
            });
        EXPECT_TRUE(CPrintFormDlg::RunForDocument(doc, nullptr));
        EXPECT_FALSE(Slurp(file).empty()) << ok;
    }
    SetPrintHost(previous);
    ASSERT_EQ(labels.list.GetSize(), 2);
    // Row 3 and the sheet named A4 came from the cancelled pass and were kept.
    EXPECT_EQ(labels.list[0].Row, 3);
    EXPECT_EQ(U(labels.list[1].Name), "A4");
    EXPECT_EQ(Prop().TackPrint, 1);
    // Only the two refusals in the cancelled pass asked anything.
    ASSERT_EQ(host.Questions().size(), 2u);
    EXPECT_EQ(U(host.Questions()[0].text), "1 から 100 までの整数を入力してください。");
}

// Every print dialog as the user meets it, saved for review by eye: the print form on each of
// its pages, the header, the new setting name, the print items with both property dialogs and
// the label sheet.
TEST_F(ScriptedDialogs, EveryPrintDialogIsShotForReview) {
    Load("名前,住所,電話,メモ\n山田太郎,東京都千代田区,03-1234-5678,会議\n");
    Prop().ClearItems();
    Prop().AddItem(0, new CPrintItemProp);
    Prop().AddItem(1, new CPrintItemProp);
    const std::string file = dir + "/printtack.dat";
    GetProfileStore().WriteProfileString("System", "PrintTackFile", file.c_str());
    LabelHost labels;
    IPrintHost* previous = SetPrintHost(&labels);
    // Saves the dialog's widget under the given name; a failure reports the shot's name.
    const auto shoot = [](CWnd& d, const char* name) { EXPECT_TRUE(SaveScreenshot(d.GetWidget(), name)) << name; };
    // The print items dialog, its first printed item's properties shot too.
    const auto items = [&](const char* shot, UINT propertiesId, const char* propertiesShot) {
        // The arguments are copied into the step, which runs after this helper has returned.
        Then([&, shot, propertiesId, propertiesShot](UINT id, CDialog& d) {
            ASSERT_EQ(id, 117u);
            auto* printed = static_cast<CListBox*>(d.GetDlgItem(162));
            printed->SetCurSel(0);
            // The first printed item is selected and LBN_SETFOCUS is sent, as a user's click would
            // do, before 132 opens its properties.
            d.SendMessage(WM_COMMAND, MAKEWPARAM(162, LBN_SETFOCUS), reinterpret_cast<LPARAM>(printed->m_hWnd));
            if (shot) shoot(d, shot);
            d.ClickButton(132);
            d.ClickButton(IDCANCEL);
        });
        Then([propertiesId, propertiesShot, &shoot](UINT id, CDialog& d) {
            ASSERT_EQ(id, propertiesId);
            shoot(d, propertiesShot);
            d.ClickButton(IDCANCEL);
        });
    };
    // Each page is chosen through combo 196 and shot; buttons 155, 177, 253 and 170 open the
    // dialogs queued below, in that order.
    Then([&](UINT id, CDialog& d) {
        ASSERT_EQ(id, 1561u);
        auto& dlg = static_cast<CPrintFormDlg&>(d);
        Choose(d, 196, 0);
        ASSERT_EQ(dlg.GetShownPage()->id, 1562);
        shoot(d, "dialog-1561-list");
        d.ClickButton(155);
        Choose(d, 196, 2);
        ASSERT_EQ(dlg.GetShownPage()->id, 1563);
        shoot(d, "dialog-1561-card");
        d.ClickButton(155);
        Choose(d, 196, 1);
        ASSERT_EQ(dlg.GetShownPage()->id, 1564);
        shoot(d, "dialog-1561-label");
        dlg.FindPage(1564)->page->GetDlgItem(177)->SendMessage(BM_CLICK);
        Choose(d, 196, 0);
        d.ClickButton(253);
        d.ClickButton(170);
        d.ClickButton(IDCANCEL);
    });
    items("dialog-117", 169, "dialog-169");
    items(nullptr, 146, "dialog-146");
    Then([&](UINT id, CDialog& d) {
        ASSERT_EQ(id, 118u);
        shoot(d, "dialog-118");
        d.ClickButton(IDCANCEL);
    });
    Then([&](UINT id, CDialog& d) {
        ASSERT_EQ(id, 171u);
        d.SetDlgItemText(201, S("会議資料"));
        shoot(d, "dialog-171");
        d.ClickButton(IDCANCEL);
    });
    Then([&](UINT id, CDialog& d) {
        ASSERT_EQ(id, 240u);
        d.SetDlgItemText(197, S("宛名ラベル"));
        shoot(d, "dialog-240");
        d.ClickButton(IDCANCEL);
    });
    // Every dialog ended with Cancel, so the run returns FALSE.
    EXPECT_FALSE(CPrintFormDlg::RunForDocument(doc, nullptr));
    SetPrintHost(previous);
}

}  // namespace
