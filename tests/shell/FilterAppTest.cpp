// Filtering and extraction through the program: the title follows the filter through the real
// card database host (a new filter that finds nothing puts the filtered title back), undo gives
// the title back (undo from the list), ID_DATA_FILTER_BY_OTHER_FILE stands on the Data menu, extraction opens a card frame of its own that
// is new and unsaved, File/New afterwards an ordinary new file, and the source file untouched.
#include "ShellFixture.h"

#include <QApplication>

#include "CheckListBox.h"
#include "Codec932.h"
#include "CommandIds.h"
#include "Dialog.h"
#include "DuplicateOtherDlg.h"
#include "ListFrame.h"
#include "MDIChildWnd.h"
#include "Menu.h"
#include "QueltDoc.h"
#include "SelectDlg.h"
#include "StandardIds.h"

namespace {

std::string FirstValues(CQueltData& data) {
    std::string out;
    for (int c = 0; c < data.DisplayCardCount(); ++c)
        out += (c ? " " : "") + CStringToUtf8(CString(data.CardAt(c)->ValueView(0)));
    return out;
}

class FilterApp : public Shell {
protected:
    void TearDown() override {
        platform_testing::SetDialogObserver(nullptr);
        Shell::TearDown();
    }
    CQueltDoc* OpenTowns() {
        path = WriteFile("towns.csv", "name,town\r\nA,Tokyo\r\nB,Osaka\r\nC,Tokyo\r\n");
        return dynamic_cast<CQueltDoc*>(app->OpenDocumentFile(path));
    }
    // The filter or extraction dialog answered with a word searched in every item and a method.
    void AnswerSelect(const char* word, int method) {
        platform_testing::SetDialogObserver([=](UINT id, CDialog& d) {
            if (id == 165) {  // the items kept by an extraction: all
                d.ClickButton(IDOK);
                return;
            }
            ASSERT_EQ(id, 1537u);
            d.ClickButton(CSelectDlg::kAllItems);
            d.SetDlgItemText(CSelectDlg::kValueCombo, CStringFromUtf8(word));
            for (int m : {CSelectDlg::kMethodAll, CSelectDlg::kMethodOr, CSelectDlg::kMethodAnd})
                d.CheckDlgButton(m, m == method ? 1 : 0);
            d.ClickButton(IDOK);
        });
    }
    void Command(UINT id) {
        Main()->SendMessage(WM_COMMAND, id, 0);
        QApplication::processEvents();
    }
    CString path;
};

TEST_F(FilterApp, TheTitleFollowsTheFilterAndUndoThroughTheProgram) {
    ASSERT_TRUE(Start());
    CQueltDoc* towns = OpenTowns();
    ASSERT_NE(towns, nullptr);
    EXPECT_EQ(CStringToUtf8(towns->GetTitle()), "towns.csv");
    Command(ID_VIEW_LIST);  // the list, where undo is
    ASSERT_EQ(ActiveDoc(), towns);
    ASSERT_NE(towns->FindGridView(), nullptr);

    AnswerSelect("Tokyo", CSelectDlg::kMethodAll);
    Command(ID_DATA_FILTER);
    EXPECT_EQ(FirstValues(towns->GetData()), "A C");
    EXPECT_EQ(CStringToUtf8(towns->GetTitle()), "towns.csv - 絞り込み");
    EXPECT_EQ(CStringToUtf8(towns->m_strTitleBeforeFilter), "towns.csv");

    // A new filter over all cards that finds nothing: the filter before comes back with its
    // title, which the card database asked the program for.
    AnswerSelect("Nagoya", CSelectDlg::kMethodAll);
    host.Answer(IDOK);
    Command(ID_DATA_FILTER);
    ASSERT_EQ(host.Questions().size(), 1u);
    EXPECT_EQ(CStringToUtf8(host.Questions()[0].text), "検索語が見つかりません");
    EXPECT_EQ(FirstValues(towns->GetData()), "A C");
    EXPECT_EQ(CStringToUtf8(towns->GetTitle()), "towns.csv - 絞り込み");

    // Narrowed again, the suffix stays single; undo twice goes back to the whole file.
    AnswerSelect("C", CSelectDlg::kMethodAnd);
    Command(ID_DATA_FILTER);
    EXPECT_EQ(FirstValues(towns->GetData()), "C");
    EXPECT_EQ(CStringToUtf8(towns->GetTitle()), "towns.csv - 絞り込み");
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(FirstValues(towns->GetData()), "A C");
    EXPECT_EQ(CStringToUtf8(towns->GetTitle()), "towns.csv - 絞り込み");
    host.Answer(IDOK);
    Command(ID_DATA_UNFILTER);  // unfiltered
    EXPECT_EQ(FirstValues(towns->GetData()), "A B C");
    EXPECT_EQ(CStringToUtf8(towns->GetTitle()), "towns.csv");
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(CStringToUtf8(towns->GetTitle()), "towns.csv - 絞り込み");
    EXPECT_FALSE(towns->GetData().m_selectSet.Select.IsEmpty());

    // The other-file filter stands on the Data menu, enabled.
    CMenu* data = BarMenu("データ(&D)");
    ASSERT_NE(data, nullptr);
    CString text;
    ASSERT_GT(data->GetMenuString(ID_DATA_FILTER_BY_OTHER_FILE, text, MF_BYCOMMAND), 0);
    EXPECT_EQ(CStringToUtf8(text), "他ファイルとの重複絞り込み(&A)...");
    EXPECT_EQ(data->GetMenuState(ID_DATA_FILTER_BY_OTHER_FILE, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED), 0u);
}

TEST_F(FilterApp, ExtractionOpensACardFrameAndFileNewIsOrdinaryAfterIt) {
    ASSERT_TRUE(Start());
    CQueltDoc* towns = OpenTowns();
    ASSERT_NE(towns, nullptr);
    const std::size_t windows = Children().size();

    AnswerSelect("Tokyo", CSelectDlg::kMethodAll);
    Command(ID_DATA_EXTRACT_MATCHING);
    ASSERT_EQ(Children().size(), windows + 1);
    EXPECT_EQ(dynamic_cast<CListFrame*>(Main()->MDIGetActive()), nullptr) << "the card template";
    CQueltDoc* extract = ActiveDoc();
    ASSERT_NE(extract, towns);
    EXPECT_EQ(FirstValues(extract->GetData()), "A C");
    EXPECT_EQ(extract->GetData().GetAllCardCount(), 2);
    EXPECT_FALSE(extract->GetData().IsFiltered());
    EXPECT_TRUE(extract->GetPathName().IsEmpty());
    EXPECT_NE(extract->FindCardView(), nullptr);

    // File/New makes an ordinary new file, not another copy of the extract.
    AnswerNewFileWith("項目１");
    Command(ID_FILE_NEW);
    ASSERT_EQ(Children().size(), windows + 2);
    CQueltDoc* fresh = ActiveDoc();
    ASSERT_EQ(fresh->GetData().GetItemCount(), 1);
    EXPECT_EQ(CStringToUtf8(fresh->GetData().m_header.GetValue(0)), "項目１");
    EXPECT_EQ(fresh->GetData().GetAllCardCount(), 1);

    // The source file is as it was.
    EXPECT_FALSE(towns->IsModified());
    EXPECT_EQ(FirstValues(towns->GetData()), "A B C");
    EXPECT_EQ(CStringToUtf8(towns->GetTitle()), "towns.csv");
}

TEST_F(FilterApp, AMissingReferenceFileIsNamedAndNothingChanges) {
    ASSERT_TRUE(Start());
    CQueltDoc* towns = OpenTowns();
    ASSERT_NE(towns, nullptr);
    const CString missing = CStringFromUtf8(files + "/gone.csv");
    platform_testing::SetDialogObserver([&](UINT id, CDialog& d) {
        ASSERT_EQ(id, 1599u);
        d.SetDlgItemText(CDuplicateOtherDlg::kPath, missing);
        d.ClickButton(IDOK);
    });
    host.Answer(IDOK);
    Command(ID_DATA_FILTER_BY_OTHER_FILE);
    ASSERT_EQ(host.Questions().size(), 1u);
    EXPECT_EQ(CStringToUtf8(host.Questions()[0].text), "ファイルが開けません - " + files + "/gone.csv");
    EXPECT_EQ(FirstValues(towns->GetData()), "A B C");
    EXPECT_EQ(CStringToUtf8(towns->GetTitle()), "towns.csv");
    EXPECT_FALSE(towns->IsModified());
}

}  // namespace
