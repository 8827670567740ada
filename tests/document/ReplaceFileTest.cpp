// Replacing values by lookup in another card file (command ID_CONVERT_REPLACE_FROM_FILE) through the document's
// message map: the dialog reads the reference file into card data of its own and lists its
// items and values; the replacements follow each value's chain through the reference cards in
// file order; files that cannot be read are reported, and the refusals keep the dialog open.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "ComboBox.h"
#include "CommandIds.h"
#include "FileDialog.h"
#include "QueltHints.h"
#include "ReplaceFileDlg.h"
#include "ValueCommandFixture.h"

namespace {

class ReplaceFile : public ValueCommandFixture {
protected:
    // A reference file of these bytes (UTF-8 text, written in code page 932), named in the
    // profile as the last one used.
    std::string Reference(const std::string& utf8, const char* name = "ref.csv") {
        const std::string path = dir + "/" + name;
        Put(path, CStringFromUtf8(utf8.c_str()).ToStdString());
        Store().WriteProfileString("System", "FileReplaceFile", path.c_str());
        return path;
    }
    static std::vector<std::string> ComboLines(CDialog& d, int id) {
        auto* combo = static_cast<CComboBox*>(d.GetDlgItem(id));
        std::vector<std::string> out;
        for (int i = 0; i < combo->GetCount(); ++i) {
            CString s;
            combo->GetLBText(i, s);
            out.push_back(CStringToUtf8(s));
        }
        return out;
    }
    // The dialog answered: the two reference items, the target items (empty: as it opened),
    // then OK.
    void Choose(int search, int replace, std::vector<int> targets = {}) {
        OnDialog(251, [=](CDialog& d) {
            static_cast<CComboBox*>(d.GetDlgItem(CReplaceFileDlg::kSearchItem))->SetCurSel(search);
            static_cast<CComboBox*>(d.GetDlgItem(CReplaceFileDlg::kReplaceItem))->SetCurSel(replace);
            if (!targets.empty()) {
                auto* list = static_cast<CListBox*>(d.GetDlgItem(CReplaceFileDlg::kTargets));
                list->SelItemRange(FALSE, 0, list->GetCount() - 1);
                for (int t : targets) list->SetSel(t, TRUE);
            }
            d.ClickButton(IDOK);
        });
    }
    bool Untouched() {
        return DescribeData(doc.m_data) == before && doc.m_nUndoArmed == 0 && !doc.IsModified() &&
               form.updates.empty() && list.updates.empty();
    }
};

TEST_F(ReplaceFile, TheReferenceCardsInFileOrder) {
    const struct {
        const char* name;
        std::string reference;
        std::vector<int> targets;  // empty: the current item, as the dialog selects it
        const char* first;         // the items' values afterwards
        const char* second;
        int count;
    } cases[] = {
        {"A to B to C", "検索,置換\r\nA,B\r\nB,C\r\n", {}, "C|C|C|", "A|B|x|y", 3},
        {"an empty search value", "検索,置換\r\n,空\r\n", {}, "A|B|C|空", "A|B|x|y", 1},
        {"two target items", "検索,置換\r\nA,B\r\nB,C\r\n", {0, 1}, "C|C|C|", "C|C|x|y", 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start("p,q\nA,A\nB,B\nC,x\n,y\n", 0);
        Reference(c.reference);
        Choose(0, 1, c.targets);
        host.Answer(IDOK);
        ASSERT_TRUE(Run(ID_CONVERT_REPLACE_FROM_FILE));
        EXPECT_EQ(Values(0), c.first);
        EXPECT_EQ(Values(1), c.second);
        EXPECT_EQ(Messages(), std::vector<std::string>{std::to_string(c.count) + "個の置換を行いました"});
        ASSERT_EQ(form.updates.size(), 1u);
        EXPECT_EQ(form.updates[0].hint, kHintItemsChanged);
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(Joined(form.calls), "WriteBackEdits; GetActiveItem; FocusItem 0; TakeFocus");
        // Undo gives back the values as they were.
        EXPECT_EQ(DescribeData(doc.m_undo), before);
        doc.Undo();
        EXPECT_EQ(DescribeData(doc.m_data), before);
        StopAnswering();
    }
}

TEST_F(ReplaceFile, TheDialogListsTheReferenceAndRemembersThePath) {
    Start("名前,市\n山田,東京\n", 1);
    const std::string path = Reference("都市,県,地方\r\n東京,東京都,関東\r\n大阪,大阪府,近畿\r\n");
    Store().WriteProfileString("System", "FileReplaceFile", "");
    OnDialog(251, [&](CDialog& d) {
        auto& dlg = static_cast<CReplaceFileDlg&>(d);
        // This file's items with the current item selected; no reference yet.
        EXPECT_EQ(DialogListLines(d, CReplaceFileDlg::kTargets), (std::vector<std::string>{"名前", "市"}));
        auto* targets = static_cast<CListBox*>(d.GetDlgItem(CReplaceFileDlg::kTargets));
        EXPECT_EQ(targets->GetSelCount(), 1);
        EXPECT_EQ(targets->GetSel(1), 1);
        EXPECT_EQ(targets->GetCaretIndex(), 1);
        EXPECT_TRUE(ComboLines(d, CReplaceFileDlg::kSearchItem).empty());
        // 参照: the file dialog, then the file read.
        OnDialog(0, [&](CDialog& f) {
            CString title;
            f.GetWindowText(title);
            EXPECT_EQ(CStringToUtf8(title), "ファイル指定");
            auto& files = static_cast<CFileDialog&>(f);
            ASSERT_FALSE(files.Filters().empty());
            EXPECT_EQ(files.Filters()[0].patterns, "*.qcsv;*.csv");
            files.SetFileNameText(CString(path.c_str()));
            f.ClickButton(IDOK);
        });
        d.ClickButton(CReplaceFileDlg::kBrowse);
        CString shown;
        d.GetDlgItemText(CReplaceFileDlg::kPath, shown);
        EXPECT_EQ(std::string(shown.GetString()), path);
        const std::vector<std::string> names{"都市", "県", "地方"};
        EXPECT_EQ(ComboLines(d, CReplaceFileDlg::kSearchItem), names);
        EXPECT_EQ(ComboLines(d, CReplaceFileDlg::kReplaceItem), names);
        EXPECT_EQ(DialogListLines(d, CReplaceFileDlg::kSearchValues), (std::vector<std::string>{"東京", "大阪"}));
        // Another item chosen: its values below it.
        static_cast<CComboBox*>(d.GetDlgItem(CReplaceFileDlg::kReplaceItem))->SetCurSel(1);
        dlg.OnReplaceItemChanged();
        EXPECT_EQ(DialogListLines(d, CReplaceFileDlg::kReplaceValues), (std::vector<std::string>{"東京都", "大阪府"}));
        SaveDialogShot(d, "dialog-251");
        d.ClickButton(IDOK);
    });
    host.Answer(IDOK);
    ASSERT_TRUE(Run(ID_CONVERT_REPLACE_FROM_FILE));
    EXPECT_EQ(Values(1), "東京都");
    EXPECT_EQ(CStringToUtf8(Store().GetProfileString("System", "FileReplaceFile", "")), path);
}

// A path typed into the edit is read as a chosen one is: when the user moves on to the next
// control (Tab), or at Enter, which reads it and keeps the dialog open for the items.
TEST_F(ReplaceFile, ATypedPathIsReadAsAChosenOne) {
    for (const Qt::Key leave : {Qt::Key_Tab, Qt::Key_Return}) {
        SCOPED_TRACE(leave == Qt::Key_Tab ? "Tab" : "Enter");
        Start("名前,市\n山田,東京\n", 1);
        const std::string path = Reference("都市,県\r\n東京,東京都\r\n");
        Store().WriteProfileString("System", "FileReplaceFile", "");
        bool stayedOpen = false;
        OnDialog(251, [&](CDialog& d) {
            d.GetWidget()->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(d.GetWidget()));
            CWnd* edit = d.GetDlgItem(CReplaceFileDlg::kPath);
            edit->SetFocus();
            QTest::keyClicks(edit->GetWidget(), QString::fromStdString(path));
            EXPECT_TRUE(ComboLines(d, CReplaceFileDlg::kSearchItem).empty());  // not read while typed
            QTest::keyClick(QApplication::focusWidget(), leave);
            EXPECT_EQ(ComboLines(d, CReplaceFileDlg::kSearchItem), (std::vector<std::string>{"都市", "県"}));
            EXPECT_EQ(DialogListLines(d, CReplaceFileDlg::kSearchValues), std::vector<std::string>{"東京"});
            stayedOpen = d.GetWidget()->isVisible();
            static_cast<CComboBox*>(d.GetDlgItem(CReplaceFileDlg::kReplaceItem))->SetCurSel(1);
            d.ClickButton(IDOK);
        });
        host.Answer(IDOK);
        ASSERT_TRUE(Run(ID_CONVERT_REPLACE_FROM_FILE));
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(Values(1), "東京都");
        EXPECT_EQ(CStringToUtf8(Store().GetProfileString("System", "FileReplaceFile", "")), path);
        StopAnswering();
    }
}

TEST_F(ReplaceFile, RefusalsAndFilesThatCannotBeRead) {
    const std::string missing = dir + "/missing.csv";
    const auto named = [this](const std::string& path) {
        Store().WriteProfileString("System", "FileReplaceFile", path.c_str());
        return path;
    };
    std::string zeroByte = "a,b\r\n1,";
    zeroByte += '\0';
    zeroByte += ",2\r\n";
    const struct {
        const char* name;
        std::function<std::string()> reference;  // the path named in the profile
        std::vector<std::string> messages;       // %s: the path
    } cases[] = {
        {"no path", [] { return std::string(); }, {"ファイルが指定されていません。"}},
        {"a missing file", [&] { return named(missing); }, {"ファイルが開けません - %s", "ファイルが開けません - %s"}},
        {"a folder", [&] { return named(dir); }, {"ファイルが開けません - %s", "ファイルが開けません - %s"}},
        {"an empty file", [this] { return Reference(""); },
         {"データを最後まで読み込めませんでした", "データを最後まで読み込めませんでした"}},
        {"a zero byte", [&] {
             const std::string path = Reference("");
             Put(path, zeroByte);
             return path;
         }, {"データを最後まで読み込めませんでした", "データを最後まで読み込めませんでした"}},
        {"one item", [this] { return Reference("a\r\n1\r\n"); }, {"検索項目と置換項目が同じです。"}},
        // 𠮷 is not in code page 932: its '?' would go into the cards, where no save asks.
        {"a file whose reading lost a character", [&] {
             const std::string path = named(dir + "/lost.csv");
             Put(path, "店,値\r\n吉野家,𠮷野家\r\n");
             return path;
         }, {"ファイルが開けません - %s\nlost.csv（UTF-8）には、QUELTで扱えない文字が1文字あります。"
             "読み込むとこれらの文字が失われるため、読み込みません。",
             "ファイルが開けません - %s\nlost.csv（UTF-8）には、QUELTで扱えない文字が1文字あります。"
             "読み込むとこれらの文字が失われるため、読み込みません。"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start("v\nA\n", 0);
        Store().WriteProfileString("System", "FileReplaceFile", "");
        const std::string path = c.reference();
        OnDialog(251, [](CDialog& d) {
            d.ClickButton(IDOK);
            d.ClickButton(IDCANCEL);
        });
        for (std::size_t i = 0; i < c.messages.size(); ++i) host.Answer(IDOK);
        ASSERT_TRUE(Run(ID_CONVERT_REPLACE_FROM_FILE));
        std::vector<std::string> expected;
        for (std::string m : c.messages) {
            const std::size_t at = m.find("%s");
            if (at != std::string::npos) m.replace(at, 2, path);
            expected.push_back(m);
        }
        EXPECT_EQ(Messages(), expected);
        EXPECT_TRUE(Untouched());
        StopAnswering();
    }
}

TEST_F(ReplaceFile, NothingFoundAndTheOpenFileItself) {
    // The card file the document has open, and locks as a shared file, as its own reference:
    // the reference takes no lock and asks no question.
    const std::string path = dir + "/cards.csv";
    Put(path, "a,b\r\nA,B\r\nB,B\r\n");
    doc.m_data.m_sharedFile = 1;
    ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
    ASSERT_TRUE(doc.m_data.m_lock.IsOwned());
    doc.SetModifiedFlag(FALSE);
    before = DescribeData(doc.m_data);
    questionsBefore = host.Questions().size();
    form.activeItem = 0;
    Store().WriteProfileString("System", "FileReplaceFile", path.c_str());
    Choose(0, 1);
    host.Answer(IDOK);
    ASSERT_TRUE(Run(ID_CONVERT_REPLACE_FROM_FILE));
    EXPECT_EQ(Values(0), "B|B");
    EXPECT_EQ(Messages(), std::vector<std::string>{"1個の置換を行いました"});
    EXPECT_TRUE(doc.m_data.m_lock.IsOwned());

    // A reference whose search values are not in the file.
    Start("v\nA\n", 0);
    Reference("s,r\r\nQ,R\r\n");
    Choose(0, 1);
    host.Answer(IDOK);
    ASSERT_TRUE(Run(ID_CONVERT_REPLACE_FROM_FILE));
    EXPECT_EQ(Messages(), std::vector<std::string>{"置換する語が見つかりません"});
    EXPECT_TRUE(Untouched());
}

}  // namespace
