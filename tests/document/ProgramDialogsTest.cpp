// The external-program dialogs (111, 119), the dictionary dialogs (248, 249) and the pastes of
// the Unicode clipboard, answered through the dialog observer. Each dialog is saved as a
// screenshot (screenshots/ in the test's folder) for review by eye.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <sys/stat.h>
#include <deque>
#include <functional>

#include "../platform_core/ProfileFixture.h"
#include "Codec932.h"
#include "ComboBox.h"
#include "DialogTestSupport.h"
#include "DicViewDlg.h"
#include "FileDialog.h"
#include "HaskoMenuArray.h"
#include "ListBox.h"
#include "MenuDlg.h"
#include "MenuEditDlg.h"
#include "QueltData.h"
#include "TextSupport.h"
#include "TranslationDlg.h"
#include "UnicodeClipboard.h"
#include "Wnd.h"

namespace {

// Reads control id's text and converts it with U to a UTF-8 string for comparison.
std::string Text(CDialog& d, int id) {
    CString s;
    d.GetDlgItemText(id, s);
    return U(s);
}

class ProgramDialogs : public ProfileFixture {
protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        // Each dialog that opens takes the next queued step in order. A dialog with no step fails,
        // and TearDown fails for steps left unused.
        platform_testing::SetDialogObserver([this](UINT id, CDialog& d) {
            ASSERT_FALSE(steps.empty()) << "dialog " << id << " was not expected";
            // The step is moved out and popped before it runs. A step that queues nested dialogs
            // with Then therefore appends behind the others and is not running from inside the
            // deque.
            auto step = std::move(steps.front());
            steps.pop_front();
            step(id, d);
        });
        // Two header items, 名前 (0) and 住所 (1), which the item picker lists and the %[...]
        // references name.
        data.m_header.AppendValue(S("名前"));
        data.m_header.AppendValue(S("住所"));
        programs.SetSection("DirMenu");
    }
    void TearDown() override {
        platform_testing::SetDialogObserver(nullptr);
        EXPECT_TRUE(steps.empty());
        ProfileFixture::TearDown();
    }
    void Then(std::function<void(UINT, CDialog&)> step) { steps.push_back(std::move(step)); }
    // Writes the entries to the profile through a separate array, so the dialog only sees them by
    // loading from the store.
    void StoreList(const std::vector<std::pair<const char*, const char*>>& entries) {
        CHaskoMenuArray list;
        list.SetSection("DirMenu");
        for (const auto& [title, command] : entries) list.Add(S(title), S(command));
        list.Save();
    }
    std::vector<std::string> Texts() {
        std::vector<std::string> out;
        for (const auto& q : host.Questions()) out.push_back(U(q.text));
        return out;
    }
    // Runs the list dialog with the steps given for its open state.
    int RunList(std::function<void(CDialog&)> body) {
        // The dialog edits programs and reads data. body is captured by reference, which holds
        // because DoModal returns before RunList does.
        CMenuDlg dlg;
        dlg.m_pMenuArray = &programs;
        dlg.m_pData = &data;
        Then([&](UINT id, CDialog& d) {
            EXPECT_EQ(id, 111u);
            body(d);
        });
        const int result = static_cast<int>(dlg.DoModal());
        // Read after the dialog closes: the command of the entry chosen with OK.
        chosen = U(dlg.m_strCommand);
        return result;
    }
    std::deque<std::function<void(UINT, CDialog&)>> steps;
    CQueltData data;
    CHaskoMenuArray programs;
    std::string chosen;
};

TEST_F(ProgramDialogs, TheListReloadsAndItsButtonsNeedASelectionAndARoom) {
    StoreList({{"エディタ", "gedit %[名前]"}, {"地図", "https://maps.example/?q=%[住所]"}, {"メモ", "memo"}});
    programs.Add("unsaved", "x");  // opening discards what was not saved
    const int result = RunList([this](CDialog& d) {
        EXPECT_EQ(Lines(d, CMenuDlg::kList), (std::vector<std::string>{"エディタ", "地図", "メモ"}));
        auto* list = static_cast<CListBox*>(d.GetDlgItem(CMenuDlg::kList));
        EXPECT_EQ(list->GetCurSel(), 0);
        Screenshot(d, "dialog-111");
        d.ClickButton(CMenuDlg::kUp);  // the first: nothing
        list->SetCurSel(2);
        d.ClickButton(CMenuDlg::kDown);  // the last: nothing
        EXPECT_EQ(Lines(d, CMenuDlg::kList)[2], "メモ");
        d.ClickButton(CMenuDlg::kUp);
        EXPECT_EQ(Lines(d, CMenuDlg::kList), (std::vector<std::string>{"エディタ", "メモ", "地図"}));
        EXPECT_EQ(list->GetCurSel(), 1);
        list->SetCurSel(-1);
        d.ClickButton(CMenuDlg::kDelete);  // no selection: no question, nothing removed
        d.ClickButton(IDOK);               // no selection: stays open
        list->SetCurSel(0);
        // The first delete is cancelled and the second confirmed, so the same question is asked
        // twice.
        host.Answer(IDCANCEL);
        d.ClickButton(CMenuDlg::kDelete);
        host.Answer(IDOK);
        d.ClickButton(CMenuDlg::kDelete);
        EXPECT_EQ(Lines(d, CMenuDlg::kList), (std::vector<std::string>{"メモ", "地図"}));
        list->SetCurSel(1);
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(chosen, "https://maps.example/?q=%[住所]");
    EXPECT_EQ(Texts(), (std::vector<std::string>{"エディタを削除しますか？", "エディタを削除しますか？"}));
    // 実行 saved the list: DirMenu round trip.
    CHaskoMenuArray stored;
    stored.SetSection("DirMenu");
    ASSERT_EQ(stored.Load(), 2);
    EXPECT_EQ(U(stored.GetEntry(0).m_title), "メモ");
    EXPECT_EQ(U(stored.GetEntry(1).m_command), "https://maps.example/?q=%[住所]");
    // The count is kept under DirNo, and entries are numbered from 00, so the second title is
    // under Name01.
    EXPECT_EQ(Store().GetProfileInt("DirMenu", "DirNo", -1), 2);
    EXPECT_EQ(U(Store().GetProfileString("DirMenu", "Name01", "")), "地図");
}

TEST_F(ProgramDialogs, AddingAndEditingGoThroughTheEntryDialog) {
    RunList([this](CDialog& d) {
        Then([this](UINT id, CDialog& e) {
            EXPECT_EQ(id, 119u);
            // Refused: the title first, then the command line.
            host.Answer(IDOK);
            e.ClickButton(IDOK);
            e.SetDlgItemText(CMenuEditDlg::kTitle, S("表示"));
            host.Answer(IDOK);
            e.ClickButton(IDOK);
            // The item button: a blank before the reference, also on an empty command line.
            Then([](UINT id, CDialog& items) {
                EXPECT_EQ(id, 121u);
                static_cast<CListBox*>(items.GetDlgItem(110))->SetCurSel(1);
                items.ClickButton(IDOK);
            });
            e.ClickButton(CMenuEditDlg::kItem);
            EXPECT_EQ(Text(e, CMenuEditDlg::kCommand), " %[住所]");
            // Nothing chosen appends nothing; a cancel neither.
            Then([](UINT, CDialog& items) {
                static_cast<CListBox*>(items.GetDlgItem(110))->SetCurSel(-1);
                items.ClickButton(IDOK);
            });
            e.ClickButton(CMenuEditDlg::kItem);
            Then([](UINT, CDialog& items) { items.ClickButton(IDCANCEL); });
            e.ClickButton(CMenuEditDlg::kItem);
            e.SetDlgItemText(CMenuEditDlg::kCommand, "show ");
            // After "show ", the current-item button adds %[] with no further blank.
            e.ClickButton(CMenuEditDlg::kCurrent);
            EXPECT_EQ(Text(e, CMenuEditDlg::kCommand), "show %[]");
            Screenshot(e, "dialog-119");
            e.ClickButton(IDOK);
        });
        // Add opens the entry dialog scripted above; its OK puts 表示 in the list.
        d.ClickButton(CMenuDlg::kAdd);
        EXPECT_EQ(Lines(d, CMenuDlg::kList), std::vector<std::string>{"表示"});
        Then([](UINT, CDialog& e) {
            EXPECT_EQ(Text(e, CMenuEditDlg::kCommand), "show %[]");
            e.SetDlgItemText(CMenuEditDlg::kTitle, S("表示2"));
            e.ClickButton(IDOK);
        });
        d.ClickButton(CMenuDlg::kEdit);
        EXPECT_EQ(Lines(d, CMenuDlg::kList), std::vector<std::string>{"表示2"});
        // Saving writes the list to the profile before Cancel, so Name00 and Dir00 hold the edited
        // entry.
        d.ClickButton(CMenuDlg::kSave);
        d.ClickButton(IDCANCEL);
    });
    EXPECT_EQ(Texts(), (std::vector<std::string>{"タイトルがありません", "コマンドがありません"}));
    EXPECT_EQ(U(Store().GetProfileString("DirMenu", "Name00", "")), "表示2");
    EXPECT_EQ(U(Store().GetProfileString("DirMenu", "Dir00", "")), "show %[]");
}

TEST_F(ProgramDialogs, AChosenProgramWithABlankIsQuotedAtTheCaret) {
    const std::string folder = dir + "/my tools";
    // mkdir returns 0 on success. The blank in the folder name is what forces quoting below.
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    Put(folder + "/run", "#!/bin/sh\n");
    CMenuEditDlg dlg;
    dlg.m_pData = &data;
    dlg.m_strTitle = "t";
    dlg.m_strCommand = "ARGS";
    Then([&](UINT, CDialog& e) {
        // The caret is put at position 0, so the chosen path goes in before ARGS.
        static_cast<CEdit*>(e.GetDlgItem(CMenuEditDlg::kCommand))->SetSel(0, 0);
        Then([&](UINT id, CDialog& f) {
            EXPECT_EQ(id, 0u);
            CString title;
            f.GetWindowText(title);
            EXPECT_EQ(U(title), "外部ﾌﾟﾛｸﾞﾗﾑの参照");
            static_cast<CFileDialog&>(f).SetFileNameText(CString((folder + "/run").c_str()));
            f.ClickButton(IDOK);
        });
        e.ClickButton(CMenuEditDlg::kFile);
        // A path with a blank is inserted wrapped in double quotes, directly before ARGS with no
        // separator.
        EXPECT_EQ(Text(e, CMenuEditDlg::kCommand), "\"" + folder + "/run\"ARGS");
        e.ClickButton(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(ProgramDialogs, TheDictionaryDialogs) {
    CTranslationDlg translation;
    translation.m_pHeader = &data.m_header;
    translation.m_nSource = 1;
    Then([](UINT id, CDialog& d) {
        EXPECT_EQ(id, 248u);
        // The source combo lists both header items and opens on m_nSource (1). The target starts
        // at 0 and the comma box starts unchecked.
        auto* source = static_cast<CComboBox*>(d.GetDlgItem(CTranslationDlg::kSource));
        EXPECT_EQ(source->GetCount(), 2);
        EXPECT_EQ(source->GetCurSel(), 1);
        EXPECT_EQ(static_cast<CComboBox*>(d.GetDlgItem(CTranslationDlg::kTarget))->GetCurSel(), 0);
        EXPECT_EQ(d.IsDlgButtonChecked(CTranslationDlg::kByComma), 0u);
        Screenshot(d, "dialog-248");
        d.CheckDlgButton(CTranslationDlg::kByComma, BST_CHECKED);
        d.ClickButton(IDOK);
    });
    ASSERT_EQ(translation.DoModal(), IDOK);
    EXPECT_EQ(translation.m_nSource, 1);
    // OK writes the checked comma box back as 1 and keeps the source.
    EXPECT_EQ(translation.m_bByComma, 1);

    CDicViewDlg view;
    view.m_strWord = "apple";
    view.m_strReply = S("林檎 ◆ りんご\r\nアップル");
    Then([](UINT id, CDialog& d) {
        EXPECT_EQ(id, 249u);
        // The reply is shown as given, CR LF included.
        EXPECT_EQ(Text(d, CDicViewDlg::kReply), "林檎 ◆ りんご\r\nアップル");
        Screenshot(d, "dialog-249");
        d.ClickButton(IDCANCEL);
    });
    view.DoModal();
}

// ---- Pastes ---------------------------------------------------------------------------------------

TEST_F(ProgramDialogs, PastesThroughTheUnicodeClipboard) {
    CMenuEditDlg dlg;
    Then([this](UINT, CDialog& d) {
        auto* edit = static_cast<CEdit*>(d.GetDlgItem(CMenuEditDlg::kTitle));
        auto* other = static_cast<CEdit*>(d.GetDlgItem(CMenuEditDlg::kCommand));
        struct Case {
            const char16_t* clipboard;
            const char* typed;  // before the paste; "|" marks the selection [ ]
            const char* result;
            int answer;  // to the question about characters that cannot be kept; 0: none asked
        } cases[] = {
            {u"A\u2013B", "x[sel]y", "xA-By", 0},    // look-alike: replaces the selection
            {u"plain 日本", "x[sel]y", "xplain 日本y", 0},  // the edit's own paste
            {u"a\U0001F600b", "x[sel]y", "xsely", IDCANCEL},  // an emoji: asked; Cancel pastes nothing
            {u"a\U0001F600b", "[]", "a?b", IDOK},    // OK: '?' in its place
        };
        for (const Case& c : cases) {
            PutUnicode(c.clipboard);
            std::string typed = c.typed;
            // The selection bounds are found before the markers are erased. For "x[sel]y", '[' is
            // at 1 and ']' at 5, so end is 4; after erasing both, "xsely" selected from 1 to 4
            // covers "sel".
            const int start = static_cast<int>(typed.find('[')), end = static_cast<int>(typed.find(']')) - 1;
            typed.erase(typed.find(']'), 1);
            typed.erase(typed.find('['), 1);
            other->SetWindowText(S(typed.c_str()));
            other->SetSel(start, end);
            // Counted first so exactly one question is expected when an answer is queued, and none
            // otherwise.
            const std::size_t asked = host.Questions().size();
            if (c.answer) host.Answer(c.answer);
            CUnicodeClipboard reader;
            // PasteToEdit returns 1 in every case here, the cancelled one included, which leaves
            // the text unchanged.
            EXPECT_EQ(reader.PasteToEdit(other), 1);
            CString now;
            other->GetWindowText(now);
            EXPECT_EQ(U(now), c.result) << c.typed;
            EXPECT_EQ(host.Questions().size() - asked, c.answer ? 1u : 0u);
            if (c.answer)
                EXPECT_EQ(Texts().back(), "貼り付けるテキストにはシフトJISで保存できない文字が1文字含まれています"
                                          "（U+1F600）。「?」に置き換えて貼り付けますか？");
        }
        // The title edit is a CUniEdit: the paste key goes through it. Two equal pastes give
        // the same text; an empty clipboard pastes nothing.
        edit->SetWindowText("");
        // U+301C and U+2212 come out as ～ and －, the same kind of look-alike replacement as the
        // first case.
        PutUnicode(u"\u301C1\u2212");
        edit->GetWidget()->setFocus();
        // The key as the desktop sends it: Ctrl+V types the control character 0x16.
        for (int i = 0; i < 2; ++i)
            QTest::sendKeyEvent(QTest::Click, edit->GetWidget(), Qt::Key_V, QString(QChar(0x16)), Qt::ControlModifier);
        CString pasted;
        edit->GetWindowText(pasted);
        EXPECT_EQ(U(pasted), "～1－～1－");
        // With the clipboard emptied, WM_PASTE returns 0.
        QGuiApplication::clipboard()->clear();
        EXPECT_EQ(edit->SendMessage(WM_PASTE), 0);
        PutUnicode(u"x\U0001F600");
        host.Answer(IDCANCEL);
        // Cancel on the question returns 0 and leaves the text unchanged. OK returns 1 and pastes
        // with '?' in the emoji's place.
        EXPECT_EQ(edit->SendMessage(WM_PASTE), 0);
        host.Answer(IDOK);
        EXPECT_EQ(edit->SendMessage(WM_PASTE), 1);
        edit->GetWindowText(pasted);
        EXPECT_EQ(U(pasted), "～1－～1－x?");
        d.ClickButton(IDCANCEL);
    });
    dlg.DoModal();
}

}  // namespace
