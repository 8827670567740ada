/*
 * Sets up an MDI application for document and frame tests: a TestApp, a multi-document template
 * that ties TestDoc, TestChild and TestView together, and a TestMain frame as the main window. The
 * document overrides write each open, new, close and save into a shared log, which SetUp empties
 * along with the closed-document counter so each test starts from nothing. Each class's message
 * map takes a command range that starts at kAll and ends at its own bound (kFromDoc, kFromChild,
 * kFromMain, kAppOnly); the view takes only kAll. Tests open documents through Open, and TearDown
 * destroys the main window and flushes deferred deletes before the application is freed.
 */
#include "DocFrameFixture.h"

#include <QMdiArea>

#include "Codec932.h"
#include "HostServices.h"

namespace docframe {

// A function-local static, so the log exists on first use and is shared by every test class here.
std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

int TestDoc::s_closed = 0;

IMPLEMENT_DYNCREATE(TestDoc, CDocument)
BEGIN_MESSAGE_MAP(TestDoc, CDocument)
ON_COMMAND_RANGE(kAll, kFromDoc, OnCmd)
ON_UPDATE_COMMAND_UI_RANGE(kAll, kFromDoc, OnUpdate)
END_MESSAGE_MAP()

BOOL TestDoc::OnOpenDocument(LPCTSTR path) {
    Log().push_back(std::string("open ") + path);
    // Any path containing "bad" fails after a message box, so tests reach the failure path without
    // a real file.
    if (CString(path).Find("bad") >= 0) {
        AfxMessageBox(SJ("ファイルが開けません - ") + path);
        return FALSE;
    }
    return CDocument::OnOpenDocument(path);
}

BOOL TestDoc::OnNewDocument() {
    Log().push_back("new");
    return CDocument::OnNewDocument();
}

void TestDoc::OnCloseDocument() {
    ++s_closed;
    Log().push_back("close " + GetTitle().ToStdString());
    CDocument::OnCloseDocument();
}

BOOL TestDoc::OnSaveDocument(LPCTSTR path) {
    Log().push_back(std::string("save ") + path);
    // Nothing is written: the save is logged and the modified flag cleared so the document reads
    // as saved.
    SetModifiedFlag(FALSE);
    return TRUE;
}

IMPLEMENT_DYNCREATE(TestView, CView)
BEGIN_MESSAGE_MAP(TestView, CView)
ON_COMMAND_RANGE(kAll, kAll, OnCmd)
ON_UPDATE_COMMAND_UI_RANGE(kAll, kAll, OnUpdateCmd)
END_MESSAGE_MAP()

void TestView::OnUpdate(CView*, LPARAM hint, CObject*) { hints.push_back(hint); }

IMPLEMENT_DYNCREATE(TestChild, CMDIChildWnd)
BEGIN_MESSAGE_MAP(TestChild, CMDIChildWnd)
ON_COMMAND_RANGE(kAll, kFromChild, OnCmd)
ON_UPDATE_COMMAND_UI_RANGE(kAll, kFromChild, OnUpdateCmd)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(TestMain, CMDIFrameWnd)
ON_COMMAND_RANGE(kAll, kFromMain, OnCmd)
ON_UPDATE_COMMAND_UI_RANGE(kAll, kFromMain, OnUpdateCmd)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(TestApp, CWinApp)
ON_COMMAND_RANGE(kAll, kAppOnly, OnCmd)
ON_UPDATE_COMMAND_UI_RANGE(kAll, kAppOnly, OnUpdateCmd)
ON_COMMAND(ID_FILE_NEW, CWinApp::OnFileNew)
END_MESSAGE_MAP()

BOOL TestApp::OnIdle(LONG count) {
    idleCounts.push_back(count);
    CWinApp::OnIdle(count);
    // Reports more idle work while count is below idleTrues, so a test chooses how many idle
    // passes run.
    return count < idleTrues;
}

void DocFrame::SetUp() {
    ProfileFixture::SetUp();
    Log().clear();
    TestDoc::s_closed = 0;
    static const StringResource strings[] = {
        {kDocType, "\nTest\nTest\nTest (*.tst)\n.tst\nTestType\nTest type"},
        {kMainMenu, "Test application"},
    };
    // The count must match the two entries of strings.
    RegisterStringResources(strings, 2);
    app = std::make_unique<TestApp>();
    tmpl = new CMultiDocTemplate(kDocType, RUNTIME_CLASS(TestDoc), RUNTIME_CLASS(TestChild),
                                 RUNTIME_CLASS(TestView));
    app->AddDocTemplate(tmpl);
    main = new TestMain;
    ASSERT_TRUE(main->LoadFrame(kMainMenu));
    app->m_pMainWnd = main;
    main->MoveWindow(0, 0, 800, 600);
    main->ShowWindow(SW_SHOWNORMAL);
}

void DocFrame::TearDown() {
    if (app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
    // Windows destroyed above are deleted later; sending DeferredDelete frees them before app
    // goes.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    app.reset();
    ProfileFixture::TearDown();
}

TestDoc* DocFrame::Open(const char* path) {
    return static_cast<TestDoc*>(tmpl->OpenDocumentFile(path));
}

}  // namespace docframe
