// The list's "ファイル名として開く" (ID_DATA_OPEN_AS_FILE): the current cell's value goes to the desktop's
// opener as one argument (a mail address as "mailto:", a relative path from the document's
// folder), is never run, and takes no undo snapshot.
#include "CommandIds.h"
#include "ListFixture.h"
#include "Process.h"

namespace {

using listtest::ListFixture;

class ListOpenValue : public ListFixture {};

TEST_F(ListOpenValue, TheCellsValueGoesToTheOpenerAndNothingChanges) {
    OpenText(cp932::FromUtf8("名前,メール,写真\r\n山田,taro@example.com,\"img/a b.png\"\r\n乙,,$(id)\r\n"));
    doc->SetPathName(CString((dir + "/cards.qcsv").c_str()), FALSE);
    std::vector<std::string> opened;
    platform_testing::SetDesktopOpener([&](const CString& target) -> INT_PTR {
        opened.push_back(CStringToUtf8(target));
        return PROGRAM_STARTED;
    });
    grid().MoveToCell(1, 0);
    Command(ID_DATA_OPEN_AS_FILE);
    grid().MoveToCell(2, 0);
    Command(ID_DATA_OPEN_AS_FILE);
    grid().MoveToCell(1, 1);  // empty: nothing
    Command(ID_DATA_OPEN_AS_FILE);
    grid().MoveToCell(2, 1);
    Command(ID_DATA_OPEN_AS_FILE);
    platform_testing::SetDesktopOpener(nullptr);
    EXPECT_EQ(opened, (std::vector<std::string>{"mailto:taro@example.com", dir + "/img/a b.png", dir + "/$(id)"}));
    EXPECT_EQ(doc->m_nUndoArmed, 0);
    EXPECT_FALSE(doc->IsModified());
}

}  // namespace
