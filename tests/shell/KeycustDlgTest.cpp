// The key customisation dialog, driven through the dialog hook as a user would drive it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include "Button.h"
#include "Codec932.h"
#include "CommandCatalogue.h"
#include "CommandIds.h"
#include "FileDialog.h"
#include "FrameWnd.h"
#include "HaskoMenuArray.h"
#include "KeycustArray.h"
#include "KeycustDlg.h"
#include "ListBox.h"
#include "KeysFixture.h"
#include "Screenshot.h"
#include "ShellFixture.h"
#include "StandardIds.h"
#include "VirtualKeys.h"

namespace {

// Control ids of the dialog's key list, its three modifier check boxes and its command list, as
// the helpers below pass them to GetDlgItem and in WM_COMMAND.
constexpr int kKeyList = 159, kCtrl = 160, kShift = 161, kAlt = 162, kCommandList = 164;

class KeyDialog : public KeysFixture {
protected:
    // The dialog gets pointers to the fixture's own table and catalogue, so a choice made in it
    // changes keys at once. The tests below read keys while the dialog is still open to prove
    // this.
    void SetUp() override {
        KeysFixture::SetUp();
        BuildCommandCatalogue(CHaskoMenuArray(), names, ids);
        dlg.m_pKeys = &keys;
        dlg.m_pNames = &names;
        dlg.m_pIds = &ids;
    }
    void TearDown() override {
        // Clears the observer so that a callback holding this test's locals cannot run in a later
        // test.
        platform_testing::SetDialogObserver(nullptr);
        KeysFixture::TearDown();
    }
    static CListBox* List(CDialog& d, int id) { return static_cast<CListBox*>(d.GetDlgItem(id)); }
    // A user's click on a row: the selection, then the notification.
    static void Pick(CDialog& d, int id, int row) {
        List(d, id)->SetCurSel(row);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(List(d, id)->m_hWnd));
    }
    // The check state is set before BN_CLICKED is sent, so the handler reads the new state.
    static void Tick(CDialog& d, int id, bool on) {
        d.CheckDlgButton(id, on ? 1 : 0);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                      reinterpret_cast<LPARAM>(d.GetDlgItem(id)->m_hWnd));
    }
    // Searches the key names row by row. An unknown name records a non-fatal failure and returns
    // row 0, so the test goes on.
    int KeyRow(const char* name) {
        for (int r = 0; r < keys.GetKeyNameCount(); ++r)
            if (keys.GetKeyNameAt(r) == name) return r;
        ADD_FAILURE() << name;
        return 0;
    }
    // Adds one because row 0 of the command list is the "none" entry, ahead of the catalogue's
    // commands.
    int CommandRow(UINT id) { return FindCatalogueCommand(ids, id) + 1; }
    static CString Line(CDialog& d, int id, int row) {
        CString s;
        List(d, id)->GetText(row, s);
        return s;
    }

    CKeycustArray keys;
    CStringArray names;
    CUIntArray ids;
    CKeycustDlg dlg;
};

TEST_F(KeyDialog, OpensOnF1WithItsCommandAndTheOption) {
    keys.AddBinding(VK_F1, 0, 0, 0, ID_HELP_FINDER);
    // With the option at 0, check box 179 is expected to open unchecked.
    dlg.m_nEditKeyNormal = 0;
    platform_testing::SetDialogObserver([&](UINT id, CDialog& d) {
        ASSERT_EQ(id, 135u);
        CString title;
        d.GetWindowText(title);
        EXPECT_EQ(title, SJ("キーカスタマイズ"));
        EXPECT_EQ(List(d, kKeyList)->GetCount(), 81);
        EXPECT_EQ(List(d, kKeyList)->GetCurSel(), 0);
        EXPECT_EQ(Line(d, kKeyList, 0), "F1");
        // One row more than the catalogue holds: the "none" entry in row 0.
        EXPECT_EQ(List(d, kCommandList)->GetCount(), kCatalogueFixedCount + 1);
        EXPECT_EQ(Line(d, kCommandList, 0), SJ("（なし）"));
        EXPECT_EQ(Line(d, kCommandList, 1), SJ("[ﾌｧｲﾙ]新規作成"));
        EXPECT_EQ(List(d, kCommandList)->GetCurSel(), CommandRow(ID_HELP_FINDER));
        EXPECT_EQ(d.IsDlgButtonChecked(179), 0u);
        // A positive horizontal extent means the list can scroll sideways to its longest command
        // text.
        EXPECT_GT(List(d, kCommandList)->GetHorizontalExtent(), 0);
        d.ClickButton(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(KeyDialog, SelectionChangesFollowTheKeyAndItsModifiers) {
    // The three flags after the key are Alt, Shift and Ctrl, in that order, as the Shift+F3 and
    // Ctrl+Z lookups below show.
    keys.AddBinding('S', 0, 0, 1, ID_FILE_SAVE);
    keys.AddBinding('S', 1, 1, 1, ID_FILE_SAVE_ALL);
    // VK_F1 + 4 is the key listed as "F5".
    keys.AddBinding(VK_F1 + 4, 0, 0, 0, 4242);  // a command the catalogue lacks
    platform_testing::SetDialogObserver([&](UINT, CDialog& d) {
        const int s = KeyRow("S");
        Pick(d, kKeyList, s);
        EXPECT_EQ(List(d, kCommandList)->GetCurSel(), 0);  // S alone: nothing
        Tick(d, kCtrl, true);
        // Ticking a modifier rewrites the text of every row with the prefix, here F1 as well as S.
        EXPECT_EQ(List(d, kKeyList)->GetCurSel(), s);  // the texts change, the row stays
        EXPECT_EQ(Line(d, kKeyList, s), "Ctrl+S");
        EXPECT_EQ(Line(d, kKeyList, 0), "Ctrl+F1");
        EXPECT_EQ(List(d, kCommandList)->GetCurSel(), CommandRow(ID_FILE_SAVE));
        Tick(d, kAlt, true);
        Tick(d, kShift, true);
        // The prefix order is Alt, Shift, Ctrl whatever order the boxes were ticked in.
        EXPECT_EQ(Line(d, kKeyList, s), "Alt+Shift+Ctrl+S");
        EXPECT_EQ(List(d, kCommandList)->GetCurSel(), CommandRow(ID_FILE_SAVE_ALL));
        Tick(d, kAlt, false);
        Tick(d, kShift, false);
        Tick(d, kCtrl, false);
        Pick(d, kKeyList, KeyRow("F5"));
        EXPECT_EQ(List(d, kCommandList)->GetCurSel(), 0);  // bound, but not in the catalogue
        d.ClickButton(IDCANCEL);
    });
    dlg.DoModal();
    // Three bindings went in and three remain: picking rows and ticking boxes added or removed
    // none.
    EXPECT_EQ(keys.GetSize(), 3);  // looking changes nothing
}

TEST_F(KeyDialog, ChoosingACommandEditsTheLiveTable) {
    keys.AddBinding(VK_F1 + 2, 0, 0, 0, ID_SEARCH_NEXT);  // F3: next match
    platform_testing::SetDialogObserver([&](UINT, CDialog& d) {
        Pick(d, kKeyList, KeyRow("F4"));
        // Choosing "none" for a key with no binding adds no entry, so the size stays 1.
        Pick(d, kCommandList, 0);  // none for a free key: nothing happens
        EXPECT_EQ(keys.GetSize(), 1);
        Pick(d, kCommandList, CommandRow(ID_FILE_CLOSE));  // F4: close
        EXPECT_EQ(keys.FindCommand(VK_F1 + 3, 0, 0, 0), ID_FILE_CLOSE);
        Pick(d, kKeyList, KeyRow("F3"));
        // Choosing a command for a bound key replaces its binding in place, so the size stays 2
        // rather than growing.
        Pick(d, kCommandList, CommandRow(ID_SEARCH_PREV));  // F3 becomes previous match
        EXPECT_EQ(keys.FindCommand(VK_F1 + 2, 0, 0, 0), ID_SEARCH_PREV);
        EXPECT_EQ(keys.GetSize(), 2);
        Tick(d, kShift, true);
        Pick(d, kCommandList, CommandRow(ID_FILE_PRINT));  // Shift+F3: print
        EXPECT_EQ(keys.FindCommand(VK_F1 + 2, 0, 1, 0), ID_FILE_PRINT);
        Tick(d, kShift, false);
        // Choosing "none" for a bound key removes it: F3 goes, while F4 and Shift+F3 stay, so the
        // size is still 2.
        Pick(d, kCommandList, 0);  // F3: removed
        EXPECT_EQ(keys.FindBinding(VK_F1 + 2, 0, 0, 0), -1);
        EXPECT_EQ(keys.GetSize(), 2);
        d.ClickButton(IDCANCEL);
    });
    dlg.DoModal();
    // Cancel keeps the edits but writes no file and discards the option.
    EXPECT_EQ(keys.FindCommand(VK_F1 + 3, 0, 0, 0), ID_FILE_CLOSE);
    // The option keeps its value on Cancel. The profile read below returns its default of 7, which
    // shows nothing was written.
    EXPECT_EQ(dlg.m_nEditKeyNormal, 1);
    EXPECT_EQ(GetProfileStore().GetProfileInt("System", "EditKeyNormal", 7), 7u);
}

TEST_F(KeyDialog, OkWritesTheKeyFileAndTheOption) {
    keys.SetPath(P("quelt.key"));
    keys.AddBinding(VK_F1 + 2, 0, 0, 0, ID_SEARCH_NEXT);
    platform_testing::SetDialogObserver([&](UINT, CDialog& d) {
        // Unticking the option and pressing OK must store 0 both in the member and in the profile.
        Tick(d, 179, false);
        Pick(d, kKeyList, KeyRow("F3"));
        EXPECT_TRUE(SaveScreenshot(d.GetWidget(), "dialog-135"));
        d.ClickButton(IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nEditKeyNormal, 0);
    EXPECT_EQ(GetProfileStore().GetProfileInt("System", "EditKeyNormal", 7), 0u);
    CKeycustArray back;
    // A separate array reads the file back, so the check depends on what reached the disk and not
    // on the live table.
    ASSERT_TRUE(back.Load(P("quelt.key")));
    EXPECT_EQ(back.FindCommand(VK_F1 + 2, 0, 0, 0), ID_SEARCH_NEXT);
}

TEST_F(KeyDialog, OkThatCannotSaveSaysSoAndStillCloses) {
    // A plain file named "plain" stands where a folder would be, so no file can be created beneath
    // it.
    Put(F("plain"), "x");
    ::setenv("XDG_DATA_HOME", F("plain/data").c_str(), 1);  // no fallback either
    keys.SetPath(P("plain/quelt.key"));
    platform_testing::SetDialogObserver([&](UINT, CDialog& d) { d.ClickButton(IDOK); });
    // Scripts the answer to the one message box the failed save shows.
    host.Answer(IDOK);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    ASSERT_EQ(host.Questions().size(), 1u);
    EXPECT_EQ(host.Questions()[0].text, SJ("保存できません"));
}

TEST_F(KeyDialog, SaveAsAndLoadGoThroughTheFileDialog) {
    keys.SetPath(P("quelt.key"));
    keys.AddBinding(VK_F1 + 2, 0, 0, 0, ID_SEARCH_NEXT);
    {
        CKeycustArray other;
        other.AddBinding(VK_F1 + 2, 0, 0, 0, ID_FILE_PRINT);
        ASSERT_TRUE(other.Save(P("other.key")));
    }
    const CString saved = P("mine.KEY");
    std::vector<CString> titles;
    platform_testing::SetDialogObserver([&](UINT id, CDialog& d) {
        if (id == 0) {  // the file dialog
            CString title;
            d.GetWindowText(title);
            titles.push_back(title);
            auto& f = static_cast<CFileDialog&>(d);
            // The first file dialog (save as) gets the new name and the second (load) gets
            // other.key. The count of titles seen so far tells them apart.
            f.SetFileNameText(titles.size() == 1 ? saved : P("other.key"));
            d.ClickButton(IDOK);
            return;
        }
        Pick(d, kKeyList, KeyRow("F3"));
        ASSERT_EQ(List(d, kCommandList)->GetCurSel(), CommandRow(ID_SEARCH_NEXT));
        d.ClickButton(155);  // save as
        d.ClickButton(156);  // load
        // The loaded binding of the chosen key is selected.
        EXPECT_EQ(List(d, kCommandList)->GetCurSel(), CommandRow(ID_FILE_PRINT));
        d.ClickButton(IDCANCEL);
    });
    dlg.DoModal();
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_EQ(titles[0], SJ("ｷｰ定義ﾌｧｲﾙ名の入力"));
    CKeycustArray back;
    ASSERT_TRUE(back.Load(saved));
    EXPECT_EQ(back.FindCommand(VK_F1 + 2, 0, 0, 0), ID_SEARCH_NEXT);
    EXPECT_EQ(keys.FindCommand(VK_F1 + 2, 0, 0, 0), ID_FILE_PRINT);
    // Loading makes the loaded file the table's path, replacing quelt.key.
    EXPECT_EQ(keys.GetPath(), P("other.key"));
}

// A file that is no key file is told so; another user's link at the name is not read through,
// and the message names the file, the link's owner and where it leads, as every read does.
TEST_F(KeyDialog, LoadThatCannotReadSaysSo) {
    // Bytes that Load must refuse as a key file.
    Put(F("broken.key"), std::string("\x01\x00\xFF\xFF\x02\x00", 6));
    const std::string target = F("private.key");
    {
        CKeycustArray secret;
        secret.AddBinding(VK_F1 + 2, 0, 0, 0, ID_FILE_PRINT);
        ASSERT_TRUE(secret.Save(target.c_str()));
    }
    const struct {
        const char* what;
        std::string name;
        bool othersLink;
        std::string told;
        int bindings;  // what the table holds after the load
    } cases[] = {
        {"a damaged file", F("broken.key"), false, "読み込めません", 0},
        {"another user's link", F("shared.key"), true,
         "読み込めません - " + F("shared.key") + "\n" + OthersLinkRefusal(target), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.othersLink) {
            // The case needs root to give the link another owner; without root it is skipped, not
            // failed.
            if (::geteuid() != 0) continue;  // a link of another user takes privilege to make
            ASSERT_EQ(::symlink(target.c_str(), c.name.c_str()), 0);
            ASSERT_EQ(::lchown(c.name.c_str(), 65534, 65534), 0);  // "nobody"
        }
        // Each case starts from the same single F3 binding, so what remains afterwards shows how
        // the failed load treated the table.
        keys.RemoveAllBindings();
        keys.AddBinding(VK_F1 + 2, 0, 0, 0, ID_SEARCH_NEXT);
        platform_testing::SetDialogObserver([&](UINT id, CDialog& d) {
            if (id == 0) {
                static_cast<CFileDialog&>(d).SetFileNameText(c.name.c_str());
                d.ClickButton(IDOK);
                return;
            }
            d.ClickButton(156);
            d.ClickButton(IDCANCEL);
        });
        host.Answer(IDOK);
        const std::size_t asked = host.Questions().size();
        dlg.DoModal();
        // Each failed load shows exactly one message box.
        ASSERT_EQ(host.Questions().size(), asked + 1);
        EXPECT_EQ(CStringToUtf8(host.Questions().back().text), c.told);
        // A damaged file leaves the table empty, while a refused link leaves the earlier F3
        // binding in place.
        EXPECT_EQ(keys.GetSize(), c.bindings);
        if (c.bindings) {
            EXPECT_EQ(keys.FindCommand(VK_F1 + 2, 0, 0, 0), ID_SEARCH_NEXT);
        }
    }
}

// The key texts of the menu shown: a frame whose menu holds the card edit commands.
class KeyDialogMenu : public KeyDialog {
protected:
    void SetUp() override {
        KeyDialog::SetUp();
        // The frame is built from menu resource 153. The dialog is given it as m_pMainWnd so that
        // its choices can rewrite that frame's menu texts.
        frame = new CFrameWnd;
        ASSERT_TRUE(frame->LoadFrame(153));
        dlg.m_pMainWnd = frame;
    }
    void TearDown() override {
        frame->DestroyWindow();
        // DestroyWindow may leave the widget's deletion posted. Flushing the deferred deletes here
        // frees it before the base fixture tears down.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        KeyDialog::TearDown();
    }
    CString Text(UINT id) {
        CString s;
        // Reads the item by command id; the key text follows a tab in the string.
        CMenu::FromHandle(frame->GetMenuBarMenu())->GetMenuString(id, s, MF_BYCOMMAND);
        return s;
    }
    CFrameWnd* frame = nullptr;
};

TEST_F(KeyDialogMenu, TheMenuShowsTheKeyChosenLastAndFallsBackToAnEarlierOne) {
    keys.AddBinding('Z', 0, 0, 1, ID_EDIT_UNDO);  // Ctrl+Z: undo
    // Writes the table's key texts into the frame's menu before the dialog opens, giving undo its
    // Ctrl+Z text.
    keys.ApplyToWindowMenu(frame);
    ASSERT_EQ(Text(ID_EDIT_UNDO), SJ("元に戻す(&U)\tCtrl+Z"));
    platform_testing::SetDialogObserver([&](UINT, CDialog& d) {
        Pick(d, kKeyList, KeyRow("BackSpace"));
        Tick(d, kAlt, true);
        Pick(d, kCommandList, CommandRow(ID_EDIT_UNDO));  // a second key for undo
        EXPECT_EQ(Text(ID_EDIT_UNDO), SJ("元に戻す(&U)\tAlt+BackSpace"));
        // Removing the newer key brings back the text of the binding that remains.
        Pick(d, kCommandList, 0);  // taken away again: the earlier key shows
        EXPECT_EQ(Text(ID_EDIT_UNDO), SJ("元に戻す(&U)\tCtrl+Z"));
        Tick(d, kAlt, false);
        Tick(d, kCtrl, true);
        Pick(d, kKeyList, KeyRow("Z"));
        Pick(d, kCommandList, CommandRow(ID_EDIT_CUT));  // Ctrl+Z becomes cut
        // Undo loses its key text once its only key is bound to another command.
        EXPECT_EQ(Text(ID_EDIT_UNDO), SJ("元に戻す(&U)"));
        EXPECT_EQ(Text(ID_EDIT_CUT), SJ("切り取り(&T)\tCtrl+Z"));
        d.ClickButton(IDCANCEL);
    });
    dlg.DoModal();
}

TEST_F(KeyDialogMenu, ALoadedFileGivesTheMenuItsKeyTexts) {
    keys.AddBinding('Z', 0, 0, 1, ID_EDIT_UNDO);
    keys.ApplyToWindowMenu(frame);
    {
        CKeycustArray other;
        other.AddBinding('C', 0, 0, 1, ID_EDIT_COPY);
        ASSERT_TRUE(other.Save(P("other.key")));
    }
    platform_testing::SetDialogObserver([&](UINT id, CDialog& d) {
        if (id == 0) {
            static_cast<CFileDialog&>(d).SetFileNameText(P("other.key"));
            d.ClickButton(IDOK);
            return;
        }
        d.ClickButton(156);
        d.ClickButton(IDCANCEL);
    });
    dlg.DoModal();
    // The loaded file replaced the whole table, so undo has no key left and only the copy binding
    // shows a key text.
    EXPECT_EQ(Text(ID_EDIT_UNDO), SJ("元に戻す(&U)"));  // no longer bound
    EXPECT_EQ(Text(ID_EDIT_COPY), SJ("コピー(&C)\tCtrl+C"));
}

}  // namespace
