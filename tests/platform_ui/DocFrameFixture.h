#pragma once
// A dummy document type on the application, document and frame classes: each level of the
// command routing handles some test commands and writes what it did into one log. A fresh
// profile per test; questions are answered by a scripted host.
#include <gtest/gtest.h>

#include <QApplication>
#include <string>
#include <vector>

#include "../platform_core/ProfileFixture.h"
#include "CmdUI.h"
#include "Document.h"
#include "MDIChildWnd.h"
#include "MDIFrameWnd.h"
#include "MultiDocTemplate.h"
#include "StringTable.h"
#include "View.h"
#include "WinApp.h"

namespace docframe {

// What happened, in order.
std::vector<std::string>& Log();

// Command ids: 40010 is handled by every level, 40011 from the document on, ... 40014 by the
// application alone; 40099 by nobody.
constexpr UINT kAll = 40010, kFromDoc = 40011, kFromChild = 40012, kFromMain = 40013,
               kAppOnly = 40014, kNobody = 40099;
constexpr UINT kMainMenu = 900, kDocType = 901;

class TestDoc : public CDocument {
    DECLARE_DYNCREATE(TestDoc)
public:
    BOOL OnOpenDocument(LPCTSTR path) override;
    BOOL OnNewDocument() override;
    void OnCloseDocument() override;
    BOOL OnSaveDocument(LPCTSTR path) override;
    void OnCmd(UINT) { Log().push_back("doc"); }
    void OnUpdate(CCmdUI* ui) { Log().push_back("update doc " + std::to_string(ui->m_nID)); }
    // Opening a path holding "bad" fails.
    static int s_closed;
    DECLARE_MESSAGE_MAP()
};

class TestView : public CView {
    DECLARE_DYNCREATE(TestView)
public:
    void OnDraw(CDC*) override {}
    void OnUpdate(CView* sender, LPARAM hint, CObject*) override;
    void OnCmd(UINT) { Log().push_back("view"); }
    void OnUpdateCmd(CCmdUI* ui) { Log().push_back("update view " + std::to_string(ui->m_nID)); }
    std::vector<LPARAM> hints;
    DECLARE_MESSAGE_MAP()
};

class TestChild : public CMDIChildWnd {
    DECLARE_DYNCREATE(TestChild)
public:
    void OnCmd(UINT) { Log().push_back("child"); }
    void OnUpdateCmd(CCmdUI* ui) { Log().push_back("update child " + std::to_string(ui->m_nID)); }
    DECLARE_MESSAGE_MAP()
};

class TestMain : public CMDIFrameWnd {
public:
    void OnCmd(UINT) { Log().push_back("main"); }
    void OnUpdateCmd(CCmdUI* ui) { Log().push_back("update main " + std::to_string(ui->m_nID)); }
    DECLARE_MESSAGE_MAP()
};

class TestApp : public CWinApp {
public:
    TestApp() : CWinApp("test") {}
    BOOL OnIdle(LONG count) override;
    void OnCmd(UINT) { Log().push_back("app"); }
    void OnUpdateCmd(CCmdUI* ui) { Log().push_back("update app " + std::to_string(ui->m_nID)); }
    // OnIdle returns TRUE this many times in each idle period.
    int idleTrues = 1;
    std::vector<LONG> idleCounts;
    DECLARE_MESSAGE_MAP()
};

class DocFrame : public ProfileFixture {
protected:
    void SetUp() override;
    void TearDown() override;
    // Opens a document of the test type (null path: a new one).
    TestDoc* Open(const char* path);
    std::vector<CMDIChildWnd*> Children() const { return main->GetChildFrames(); }

    std::unique_ptr<TestApp> app;
    TestMain* main = nullptr;
    CMultiDocTemplate* tmpl = nullptr;
};

}  // namespace docframe
