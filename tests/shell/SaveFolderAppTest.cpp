// Where the save dialogs open: every one the program's commands open, by the road a user takes
// to it (the command, and the button of the dialog on the way), starts beside the card file; a
// file not saved yet has no folder, and the dialog starts in the documents folder.
#include "ShellFixture.h"

#include <QFileDialog>

#include "CommandIds.h"
#include "Dialog.h"
#include "FileDialog.h"
#include "PathUtil.h"
#include "PropertyPage.h"
#include "PropertySheet.h"
#include "QtText.h"

namespace {

struct SaveRoad {
    const char* name;
    UINT command;
    UINT dialog;  // the dialog on the way (0: none, or a sheet)
    bool sheet;   // the dialog on the way is a property sheet: the button is on its first page
    int button;   // the button that opens the save dialog
};

void PrintTo(const SaveRoad& road, std::ostream* os) { *os << road.name; }

class SaveFolders : public Shell {
protected:
    void SetUp() override {
        Shell::SetUp();
        host.OnUnscripted([](const std::string&) {});  // messages: each answered with OK
    }
    // Runs the command the road begins with; the folders of the save dialogs it opened.
    std::vector<std::string> FoldersOn(const SaveRoad& road) {
        std::vector<std::string> folders;
        platform_testing::SetDialogObserver([&](UINT id, CDialog& d) {
            if (auto* file = dynamic_cast<CFileDialog*>(&d)) {
                if (!file->m_bOpenFileDialog)
                    folders.push_back(qobject_cast<QFileDialog*>(d.GetWidget())->directory().absolutePath().toStdString());
                d.EndDialog(IDCANCEL);
                return;
            }
            if (dynamic_cast<CPropertyPage*>(&d)) return;
            if (road.dialog == id && road.button) {
                CDialog& on = road.sheet ? *static_cast<CPropertySheet&>(d).GetPage(0) : d;
                on.ClickButton(road.button);
            } else {
                ADD_FAILURE() << "dialog " << id << " opened";
            }
            d.EndDialog(IDCANCEL);
        });
        Main()->SendMessage(WM_COMMAND, road.command, 0);
        platform_testing::SetDialogObserver(nullptr);
        return folders;
    }
};

class EverySaveDialog : public SaveFolders, public ::testing::WithParamInterface<SaveRoad> {};

TEST_P(EverySaveDialog, OpensBesideTheCardFile) {
    ASSERT_TRUE(Start({WriteFile("cards.qcsv", "name,note\r\nabc,x\r\ndef,y\r\n")}));
    EXPECT_EQ(FoldersOn(GetParam()), std::vector<std::string>{files});
}

INSTANTIATE_TEST_SUITE_P(
    SaveFolders, EverySaveDialog,
    ::testing::Values(
        SaveRoad{"TabTable", ID_EXPORT_TAB_SAVE_TABLE, 0, false, 0},
        SaveRoad{"TabCards", ID_EXPORT_TAB_SAVE_CARDS, 0, false, 0},
        SaveRoad{"Xml", ID_EXPORT_XML, 0, false, 0},
        SaveRoad{"FilteredCards", ID_FILE_SAVE_FILTERED, 0, false, 0},
        SaveRoad{"EmptyCopy", ID_FILE_SAVE_EMPTY_COPY, 0, false, 0},
        SaveRoad{"SaveAs", ID_FILE_SAVE_AS, 0, false, 0},
        SaveRoad{"HtmlFile", ID_EXPORT_HTML_SAVE_TABLE, 0, true, 154},
        SaveRoad{"Rtf", ID_EXPORT_RTF, 229, false, 154},
        SaveRoad{"RtfTemplateOutput", ID_EXPORT_RTF_TEMPLATE, 231, false, 154},
        SaveRoad{"Json", ID_EXPORT_JSON, 257, false, 154},
        SaveRoad{"BrowserTemplateMade", ID_EXPORT_BROWSER_SETTINGS, 213, false, 1002},
        SaveRoad{"BrowserPreviewFile", ID_EXPORT_BROWSER_SETTINGS, 213, false, 1004},
        SaveRoad{"CgiSearchPage", ID_WEB_SEARCH_CGI, 0, true, 1002},
        SaveRoad{"CgiScript", ID_WEB_SEARCH_CGI, 0, true, 1004},
        SaveRoad{"CountCsv", ID_DATA_COUNT_VALUES, 162, false, 1001},
        SaveRoad{"KeyFile", ID_OPTION_KEY_CUSTOMIZE, 135, false, 155},
        SaveRoad{"PdaReceive", ID_PDA_RECEIVE, 0, false, 0}),
    [](const ::testing::TestParamInfo<SaveRoad>& info) { return std::string(info.param.name); });

// A new file has no folder of its own: the TAB export and 名前を付けて保存 start in the
// documents folder.
TEST_F(SaveFolders, ANewFilesSaveDialogsOpenInTheDocumentsFolder) {
    AnswerNewFileWith("name");
    ASSERT_TRUE(Start());
    ASSERT_NE(ActiveDoc(), nullptr);
    ASSERT_TRUE(ActiveDoc()->GetPathName().IsEmpty());
    const std::string documents = QDir(ToQString(GetMyDocumentsPath())).absolutePath().toStdString();
    ASSERT_FALSE(documents.empty());
    for (UINT command : {ID_EXPORT_TAB_SAVE_TABLE, ID_FILE_SAVE_AS})
        EXPECT_EQ(FoldersOn(SaveRoad{"", command, 0, false, 0}), std::vector<std::string>{documents}) << command;
}

}  // namespace
