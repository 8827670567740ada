// Documents: updates skip their sender, a failed open leaves nothing behind, a document goes
// with its last view, recent files come and go (those in the working folder listed by name),
// dropped files open one by one.
#include "DocFrameFixture.h"

#include <unistd.h>

#include <filesystem>
#include <iterator>

#include "Clipboard.h"
#include "Codec932.h"
#include "RecentFileList.h"

namespace docframe {
namespace {

using Documents = DocFrame;

TEST_F(Documents, UpdateAllViewsReachesEveryViewButTheSenderAtOnce) {
    TestDoc* doc = Open(nullptr);
    ASSERT_NE(doc, nullptr);
    // Each window-new command adds a frame with another view of the same document, so with the
    // view Open made the document has three, as the next line checks.
    main->SendMessage(WM_COMMAND, ID_WINDOW_NEW, 0);
    main->SendMessage(WM_COMMAND, ID_WINDOW_NEW, 0);
    ASSERT_EQ(doc->GetViewCount(), 3);
    std::vector<TestView*> views;
    // GetNextView returns the view at pos and moves pos on, leaving it null after the last, so
    // views keeps the document's own order and views[1] is the middle one.
    for (POSITION pos = doc->GetFirstViewPosition(); pos;)
        views.push_back(static_cast<TestView*>(doc->GetNextView(pos)));
    // Hints left while the windows were being made are dropped, so only the updates below are
    // counted.
    for (TestView* v : views) v->hints.clear();

    // TestView::OnUpdate appends each hint it gets. With views[1] as the sender, the other two get
    // 0x20004 and views[1] gets nothing.
    doc->UpdateAllViews(views[1], 0x20004);
    EXPECT_EQ(views[0]->hints, std::vector<LPARAM>{0x20004});
    EXPECT_TRUE(views[1]->hints.empty());
    EXPECT_EQ(views[2]->hints, std::vector<LPARAM>{0x20004});

    // With no sender every view is updated, so each list ends with 7.
    doc->UpdateAllViews(nullptr, 7);
    for (TestView* v : views) EXPECT_EQ(v->hints.back(), 7);
    // Three windows of one document are numbered.
    CString caption;
    // The third frame's caption is the document's title followed by its window number after a
    // colon.
    views[2]->GetParentFrame()->GetWindowText(caption);
    EXPECT_EQ(caption, "Test1:3");
}

TEST_F(Documents, AFailedOpenLeavesNoFrameAndClosesTheDocument) {
    // The answer is queued before the open because the failed open shows its error message while
    // Open is still running.
    host.Answer(IDOK);
    EXPECT_EQ(Open("/nowhere/bad.tst"), nullptr);
    // s_closed counts OnCloseDocument calls, so a value of one shows the half-made document was
    // closed exactly once.
    EXPECT_EQ(TestDoc::s_closed, 1);
    EXPECT_TRUE(Children().empty());
    // The template no longer lists the document either.
    EXPECT_EQ(tmpl->GetFirstDocPosition(), nullptr);
    ASSERT_EQ(host.Questions().size(), 1u);
    EXPECT_EQ(host.Questions()[0].text, SJ("ファイルが開けません - /nowhere/bad.tst"));
}

TEST_F(Documents, ADocumentGoesWithItsLastWindow) {
    TestDoc* doc = Open("/data/a.tst");
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetPathName(), "/data/a.tst");
    EXPECT_EQ(doc->GetTitle(), "a.tst");
    main->SendMessage(WM_COMMAND, ID_WINDOW_NEW, 0);
    ASSERT_EQ(Children().size(), 2u);

    // The second frame closes on its own; the document still has a view, so it stays open.
    Children()[1]->SendMessage(WM_CLOSE);
    EXPECT_EQ(TestDoc::s_closed, 0);
    ASSERT_EQ(Children().size(), 1u);
    // Closing the last frame takes the document with it, and the template then lists none.
    Children()[0]->SendMessage(WM_CLOSE);
    EXPECT_EQ(TestDoc::s_closed, 1);
    EXPECT_TRUE(Children().empty());
    EXPECT_EQ(tmpl->GetFirstDocPosition(), nullptr);
}

TEST_F(Documents, ClosingAModifiedDocumentAsksFirst) {
    TestDoc* doc = Open("/data/a.tst");
    ASSERT_NE(doc, nullptr);
    doc->SetModifiedFlag();
    // Cancel at the save question abandons the close, so the document stays open.
    host.Answer(IDCANCEL);
    main->SendMessage(WM_COMMAND, ID_FILE_CLOSE, 0);
    EXPECT_EQ(TestDoc::s_closed, 0);
    // Yes saves through OnSaveDocument, whose log entry the find below looks for, and then closes.
    host.Answer(IDYES);
    main->SendMessage(WM_COMMAND, ID_FILE_CLOSE, 0);
    EXPECT_EQ(TestDoc::s_closed, 1);
    EXPECT_NE(std::find(Log().begin(), Log().end(), "save /data/a.tst"), Log().end());
    // The same save question was asked at both closes; the first is checked for its wording.
    ASSERT_EQ(host.Questions().size(), 2u);
    EXPECT_EQ(host.Questions()[0].text, SJ("a.tst への変更を保存しますか?"));
}

TEST_F(Documents, RecentFilesAreAddedByTheirPathAndDroppedWhenTheyNoLongerOpen) {
    // Room for four entries, kept in the profile under "Recent File List" with entry names made
    // from "File%d".
    app->m_pRecentFileList = new CRecentFileList(0, "Recent File List", "File%d", 4);
    ASSERT_NE(Open("/data/a.tst"), nullptr);
    // The path is stored with its "." step removed, as list[1] shows.
    ASSERT_NE(Open("/data/./b.tst"), nullptr);
    // Opening a again brings it back to the front instead of adding it twice, so the order is a, b
    // and the third slot stays empty.
    ASSERT_NE(Open("/data/a.tst"), nullptr);
    CRecentFileList& list = *app->m_pRecentFileList;
    EXPECT_EQ(list[0], "/data/a.tst");
    EXPECT_EQ(list[1], "/data/b.tst");
    EXPECT_EQ(list[2], "");

    // The File menu lists them where its placeholder stands.
    CMenu* file = CMenu::FromHandle(main->GetMenuBarMenu())->GetSubMenu(0);
    // Filling the popup replaces the placeholder with one item per entry, numbered from &1.
    main->OnInitMenuPopup(file, 0, FALSE);
    CString text;
    file->GetMenuString(ID_FILE_MRU_FILE1, text, MF_BYCOMMAND);
    EXPECT_EQ(text, "&1 /data/a.tst");
    file->GetMenuString(ID_FILE_MRU_FILE1 + 1, text, MF_BYCOMMAND);
    EXPECT_EQ(text, "&2 /data/b.tst");
    // GetMenuState gives -1 cast to UINT when no item has that id, so only two items were made.
    EXPECT_EQ(file->GetMenuState(ID_FILE_MRU_FILE1 + 2, MF_BYCOMMAND), static_cast<UINT>(-1));

    // An entry whose file no longer opens is dropped.
    list.Add("/data/bad.tst");
    host.Answer(IDOK);
    // Add put bad.tst at the front, so the first recent item opens it. The open fails, the queued
    // answer dismisses its error, and the entry is removed, leaving a and b where they were.
    main->SendMessage(WM_COMMAND, ID_FILE_MRU_FILE1, 0);
    EXPECT_EQ(list[0], "/data/a.tst");
    EXPECT_EQ(list[1], "/data/b.tst");

    // The list survives in the profile.
    list.WriteList();
    CRecentFileList again(0, "Recent File List", "File%d", 4);
    again.ReadList();
    EXPECT_EQ(again[0], "/data/a.tst");
    EXPECT_EQ(again[1], "/data/b.tst");
}

TEST_F(Documents, WithoutARecentListTheMenuShowsNoFiles) {
    CMenu* file = CMenu::FromHandle(main->GetMenuBarMenu())->GetSubMenu(0);
    main->OnInitMenuPopup(file, 0, FALSE);
    // With no recent list the placeholder item stays, greyed, and no further item is made.
    EXPECT_TRUE(file->GetMenuState(ID_FILE_MRU_FILE1, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_EQ(file->GetMenuState(ID_FILE_MRU_FILE1 + 1, MF_BYCOMMAND), static_cast<UINT>(-1));
}

TEST_F(Documents, RecentNamesAreCutToTheDisplayLength) {
    const struct {
        const char* path;
        const char* shown;
    } cases[] = {
        {"/home/user/a.qcsv", "/home/user/a.qcsv"},
        {"/home/user/documents/cards/2024/address.qcsv", "/home/.../2024/address.qcsv"},
        {"/a/b/averyveryveryverylongname.qcsv", "averyveryveryverylongname.qcsv"},
        {"/a/b/averyveryveryveryverylongname.qcsv", "...ryveryveryverylongname.qcsv"},
        // Characters, not bytes, are counted.
        {"/home/user/documents/住所録/とても長い名前の住所録.qcsv",
         "/home/.../住所録/とても長い名前の住所録.qcsv"},
    };
    for (const auto& c : cases) {
        // The limit is 30 characters. A path that fits is kept. Otherwise the first folder and as
        // many trailing parts as fit are joined by "...": "/home/" + "..." + "/2024/address.qcsv"
        // is 27 characters, and adding "cards/" would make 33. A name of exactly 30 is shown
        // alone, and a 34-character name keeps its last 27 characters after "...". The Japanese
        // case also comes to 30 characters.
        const CString shown = AbbreviatePathName(CStringFromUtf8(c.path), 30);
        EXPECT_EQ(CStringToUtf8(shown), c.shown) << c.path;
    }
}

// A recent file in the working folder is listed by its name alone, however long; a file in
// any other folder by its path, shortened (a folder inside the working folder, its parent, a
// folder whose name only begins like it).
TEST_F(Documents, ARecentFileInTheWorkingFolderIsListedByItsName) {
    // mkdtemp replaces the Xs in place; this local array hides the fixture's tmpl.
    char tmpl[] = "/tmp/quelt-recent-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const std::string here = tmpl;
    // The working folder is changed only while the menu is filled, since names are shortened
    // against it at that moment, and it is restored afterwards.
    const std::filesystem::path kept = std::filesystem::current_path();
    std::filesystem::current_path(here);
    const struct {
        std::string path;
        std::string shown;
    } cases[] = {
        {here + "/a.qcsv", "&1 a.qcsv"},
        {here + "/an-address-book-with-a-long-name.qcsv", "&2 an-address-book-with-a-long-name.qcsv"},
        {here + "/A&B.qcsv", "&3 A&&B.qcsv"},
        {here + "/sub/b.qcsv", "&4 /tmp/.../sub/b.qcsv"},
        {"/tmp/c.qcsv", "&5 /tmp/c.qcsv"},
        {here + "x/d.qcsv", "&6 /tmp/.../d.qcsv"},
    };
    app->m_pRecentFileList = new CRecentFileList(0, "Recent File List", "File%d", 8);
    // Add puts each path at the front, so adding in reverse leaves entry i as cases[i], shown as
    // item &i+1.
    for (auto c = std::rbegin(cases); c != std::rend(cases); ++c) app->m_pRecentFileList->Add(c->path.c_str());
    CMenu* file = CMenu::FromHandle(main->GetMenuBarMenu())->GetSubMenu(0);
    main->OnInitMenuPopup(file, 0, FALSE);
    // No file was ever created in the temporary folder, so it is empty and rmdir can remove it.
    std::filesystem::current_path(kept);
    ::rmdir(here.c_str());
    // Item ids run on from ID_FILE_MRU_FILE1. An ampersand in a name is doubled so it is not read
    // as a prefix. here + "x" is a different folder whose name only begins like the working
    // folder's, so its file is shortened like any other path.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        CString text;
        file->GetMenuString(ID_FILE_MRU_FILE1 + static_cast<UINT>(i), text, MF_BYCOMMAND);
        EXPECT_EQ(CStringToUtf8(text), cases[i].shown) << cases[i].path;
    }
}

TEST_F(Documents, DroppedFilesOpenOneByOne) {
    CStringArray paths;
    paths.Add("/data/one.tst");
    paths.Add("/data/two.tst");
    // MakeDropFiles packs both paths into the handle that the frame's WM_DROPFILES handling reads.
    main->SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDropFiles(paths)), 0);
    const std::vector<std::string> opened(Log().begin(), Log().end());
    // Each dropped path is opened exactly once and gets its own frame.
    EXPECT_EQ(std::count(opened.begin(), opened.end(), "open /data/one.tst"), 1);
    EXPECT_EQ(std::count(opened.begin(), opened.end(), "open /data/two.tst"), 1);
    EXPECT_EQ(Children().size(), 2u);
}

}  // namespace
}  // namespace docframe
