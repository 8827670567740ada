#pragma once
// The program started in this process on a fresh profile, with a scripted host for its
// questions; card files are written into a folder of the test's own.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../platform_core/ProfileFixture.h"
#include "MainFrame.h"
#include "QueltApp.h"

class CMenu;
class CQueltDoc;

// The words a read refuses with when the name is a link that another user ("nobody") made to
// the target: the read would bring the target's content in.
inline std::string OthersLinkRefusal(const std::string& target) {
    return "このファイル名は他のユーザー（nobody）が作ったリンクです。リンク先は " + target +
           " です。リンク先の内容を取り込まないよう、読み込みません。";
}

class TestQueltApp : public CQueltApp {
public:
    std::vector<int> steps;
    bool failFrame = false;
    std::vector<CString> pluginFolders;  // the image plug-in folders loaded
    void LoadImagePlugins(const CString& folder) override { pluginFolders.push_back(folder); }

protected:
    void InstallHostServices() override {}
    // No test touches the desktop's keyring unless it installs a store of its own.
    void InstallSecretStore() override {}
    void OnStartupStep(int step) override { steps.push_back(step); }
    CFrameWnd* CreateMainFrame() override {
        return failFrame ? nullptr : CQueltApp::CreateMainFrame();
    }
};

class Shell : public ProfileFixture {
protected:
    void SetUp() override;
    void TearDown() override;
    // Starts the program with these command-line words.
    BOOL Start(std::vector<CString> args = {});
    // A new file's item dialog, whenever it opens, is answered with one item of this name.
    void AnswerNewFileWith(const char* utf8Name);
    CMainFrame* Main() const { return app ? dynamic_cast<CMainFrame*>(app->m_pMainWnd) : nullptr; }
    // Writes a file into the test's folder; returns its path.
    CString WriteFile(const std::string& name, const std::string& bytes);
    // The sample address book, copied into the test's folder.
    CString Sample(const std::string& name = "addressbook.qcsv");
    std::vector<CMDIChildWnd*> Children() const;
    CQueltDoc* ActiveDoc() const;
    // The menu of the menu bar with this caption (UTF-8), its items' states brought up to date.
    CMenu* BarMenu(const char* utf8Text);
    int Profile(const char* section, const char* key, int def);
    CString ProfileText(const char* section, const char* key);

    std::unique_ptr<TestQueltApp> app;
    std::string files;
    std::string oldRuntimeDir;
};
