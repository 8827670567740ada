// The label-sheet file through the running program: the sheets shipped beside the program are
// read, and the label dialog's changes go to the user's data folder, never into the program's
// folder, however writable that is.
#include "ShellFixture.h"

#include <sys/stat.h>

#include <cstdlib>

#include "../carddb/SettingsTestSupport.h"
#include "ComboBox.h"
#include "CommandIds.h"
#include "Dialog.h"
#include "Folders.h"
#include "PrintFormDlg.h"
#include "PrintLabelList.h"
#include "StackedPage.h"
#include "TextSupport.h"

namespace {

class LabelSheetFile : public Shell {
protected:
    void SetUp() override {
        Shell::SetUp();
        const char* data = std::getenv("XDG_DATA_HOME");
        oldData = data ? data : "";
        hadData = data != nullptr;
        ::setenv("XDG_DATA_HOME", (dir + "/data").c_str(), 1);
        // A program folder anyone could write to, as a build tree or a shared install.
        ::mkdir((dir + "/program").c_str(), 0777);
        Put(dir + "/program/quelt", "program");
        platform_testing::SetModuleFileName(dir + "/program/quelt");
    }
    void TearDown() override {
        platform_testing::SetDialogObserver(nullptr);
        platform_testing::SetModuleFileName("");
        if (hadData)
            ::setenv("XDG_DATA_HOME", oldData.c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
        Shell::TearDown();
    }
    static CComboBox* Combo(CWnd& d, int id) { return static_cast<CComboBox*>(d.GetDlgItem(id)); }
    // 印刷形式, the label form's sheet button, one more sheet named "A4", OK: the sheets are
    // saved. Returns the sheets the label dialog offered.
    std::vector<std::string> AddSheet() {
        std::vector<std::string> offered;
        platform_testing::SetDialogObserver([&](UINT id, CDialog& d) {
            if (id == 1561) {
                Combo(d, 196)->SetCurSel(1);
                d.SendMessage(WM_COMMAND, MAKEWPARAM(196, CBN_SELCHANGE), reinterpret_cast<LPARAM>(Combo(d, 196)->m_hWnd));
                static_cast<CPrintFormDlg&>(d).FindPage(1564)->page->GetDlgItem(177)->SendMessage(BM_CLICK);
                d.ClickButton(IDCANCEL);
            } else if (id == 118) {
                for (int i = 0; i < Combo(d, 246)->GetCount(); ++i) {
                    CString name;
                    Combo(d, 246)->GetLBText(i, name);
                    offered.push_back(U(name));
                }
                d.ClickButton(170);
                d.ClickButton(IDOK);
            } else if (id == 102) {
                d.SetDlgItemText(104, "A4");
                d.ClickButton(IDOK);
            }
        });
        Main()->SendMessage(WM_COMMAND, ID_FILE_PRINT_FORM, 0);
        platform_testing::SetDialogObserver(nullptr);
        return offered;
    }
    std::string oldData;
    bool hadData = false;
};

TEST_F(LabelSheetFile, TheShippedSheetsAreReadAndTheChangesGoToTheUsersDataFolder) {
    // One sheet "A4 24" shipped beside the program.
    const settings_test::Bytes shipped =
        settings_test::Concat({{1, 0, 0, 0}, settings_test::HexFixture("print_label.hex")});
    const std::string shippedPath = dir + "/program/printtack.dat";
    Put(shippedPath, std::string(shipped.begin(), shipped.end()));
    ASSERT_TRUE(Start({Sample()}));

    const std::vector<std::string> offered = AddSheet();
    EXPECT_EQ(offered, std::vector<std::string>{"A4 24"});

    // The program's folder keeps what was shipped; the user's file has both sheets.
    EXPECT_EQ(Slurp(shippedPath), std::string(shipped.begin(), shipped.end()));
    EXPECT_EQ(Listing(dir + "/program"), (std::vector<std::string>{"printtack.dat", "quelt"}));
    const std::string userPath = dir + "/data/Hasko/QUELT/printtack.dat";
    EXPECT_EQ(U(CPrintLabelList::GetFilePath()), userPath);
    CPrintLabelList nextStart;
    nextStart.Load();
    ASSERT_EQ(nextStart.GetSize(), 2);
    EXPECT_EQ(U(nextStart[0].Name), "A4 24");
    EXPECT_EQ(U(nextStart[1].Name), "A4");
    EXPECT_EQ(ProfileText("System", "PrintTackFile"), "");
}

// The user's data folder cannot be made (a file stands where it goes): the message names the
// file and the system's reason.
TEST_F(LabelSheetFile, AFileThatCannotBeWrittenIsToldWithItsPathAndTheReason) {
    ::mkdir((dir + "/data").c_str(), 0700);
    Put(dir + "/data/Hasko", "a file");
    ASSERT_TRUE(Start({Sample()}));
    host.Answer(IDOK);
    EXPECT_EQ(AddSheet(), std::vector<std::string>{"標準"});
    ASSERT_FALSE(host.Questions().empty());
    EXPECT_EQ(U(host.Questions().back().text),
              "タックシール設定ファイル - " + dir +
                  "/data/Hasko/QUELT/printtack.dat の書き込み用オープンに失敗しました\nパス名が正しくありません。");
}

}  // namespace
