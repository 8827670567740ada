/*
 * Each test runs a fresh start of the program with its own files folder, maximised first child
 * frames and a private XDG_RUNTIME_DIR, which is restored at the end. Helpers start the app, write
 * files, and reach its frames, active document, menu bar and profile. Start must run before any
 * helper that uses Main(). TearDown destroys the main window and delivers deferred deletes before
 * the app is released.
 */
#include "ShellFixture.h"

#include <QApplication>
#include <sys/stat.h>

#include <cstdlib>

#include "ChildFrames.h"
#include "Codec932.h"
#include "DesktopInputMethod.h"
#include "Dialog.h"
#include "MDIChildWnd.h"
#include "Menu.h"
#include "ProfileStore.h"
#include "QueltDoc.h"

void Shell::SetUp() {
    ProfileFixture::SetUp();
    files = dir + "/files";
    ::mkdir(files.c_str(), 0755);
    // Each test is a fresh start of the program: child frames open maximised at first.
    SharedShowCmd() = 3;
    // Its single-instance channel is the test's own, whatever runs beside it.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // The earlier value is kept for TearDown, which unsets the variable when this is empty, so a
    // variable that was set but empty comes back unset.
    oldRuntimeDir = runtime ? runtime : "";
    ::setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
}

void Shell::AnswerNewFileWith(const char* utf8Name) {
    const CString name = CStringFromUtf8(utf8Name);
    // Replaces any observer already set; only dialog 110 is answered: the name goes into control
    // 124, then 103 and IDOK are clicked.
    platform_testing::SetDialogObserver([name](UINT id, CDialog& d) {
        if (id != 110) return;
        d.SetDlgItemText(124, name);
        d.ClickButton(103);
        d.ClickButton(IDOK);
    });
}

void Shell::TearDown() {
    platform_testing::SetDialogObserver(nullptr);
    // The window goes first and deferred deletes are delivered while the app still exists; only
    // then is the app released.
    if (app && app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    app.reset();
    // As at the program's end: nothing of the closed windows is left with the input method.
    SettleDesktopInputMethod();
    if (oldRuntimeDir.empty())
        ::unsetenv("XDG_RUNTIME_DIR");
    else
        ::setenv("XDG_RUNTIME_DIR", oldRuntimeDir.c_str(), 1);
    ProfileFixture::TearDown();
}

BOOL Shell::Start(std::vector<CString> args) {
    // Every call builds a new app, replacing any earlier one; pending events are processed before
    // InitInstance's result is returned.
    app = std::make_unique<TestQueltApp>();
    app->m_args = std::move(args);
    const BOOL ok = app->InitInstance();
    QApplication::processEvents();
    return ok;
}

CString Shell::WriteFile(const std::string& name, const std::string& bytes) {
    Put(files + "/" + name, bytes);
    return CString((files + "/" + name).c_str());
}

CString Shell::Sample(const std::string& name) {
    return WriteFile(name, Slurp(std::string(QUELT_FIXTURES) + "/../../resources/samples/addressbook.qcsv"));
}

std::vector<CMDIChildWnd*> Shell::Children() const {
    return Main() ? Main()->GetChildFrames() : std::vector<CMDIChildWnd*>{};
}

CQueltDoc* Shell::ActiveDoc() const {
    CMDIChildWnd* child = Main() ? Main()->MDIGetActive() : nullptr;
    return child ? dynamic_cast<CQueltDoc*>(child->GetActiveDocument()) : nullptr;
}

CMenu* Shell::BarMenu(const char* utf8Text) {
    // Without a main window, or when no top-level text matches, this gives nullptr; a match is
    // prepared through OnInitMenuPopup, as when the menu opens.
    CMenu* bar = Main() ? CMenu::FromHandle(Main()->GetMenuBarMenu()) : nullptr;
    for (UINT i = 0; bar && i < bar->GetMenuItemCount(); ++i) {
        CString text;
        bar->GetMenuString(i, text, MF_BYPOSITION);
        if (text != CStringFromUtf8(utf8Text)) continue;
        CMenu* menu = bar->GetSubMenu(static_cast<int>(i));
        Main()->OnInitMenuPopup(menu, i, FALSE);
        return menu;
    }
    return nullptr;
}

int Shell::Profile(const char* section, const char* key, int def) {
    return static_cast<int>(GetProfileStore().GetProfileInt(section, key, def));
}

CString Shell::ProfileText(const char* section, const char* key) {
    return GetProfileStore().GetProfileString(section, key, "");
}
