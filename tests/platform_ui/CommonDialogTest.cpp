// The common dialogs, answered through the dialog observer.
#include <gtest/gtest.h>

#include <QDir>
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QTemporaryDir>
#include <QTreeView>
#include <QMimeDatabase>

#include <sys/time.h>
#include <unistd.h>

#include <map>

#include "Codec932.h"
#include "ColorDialog.h"
#include "DesktopTime.h"
#include "FileDialog.h"
#include "FolderDialog.h"
#include "FontDialog.h"
#include "Paths.h"
#include "ScriptedHost.h"
#include "ToolkitTranslations.h"

namespace {

// Pairs of description and patterns, separated by '|' and ended by "||". Filter indexes count from
// 1, so 2 is the TSV entry.
const char* kFilter =
    "カンマ区切り (*.qcsv;*.csv)|*.qcsv;*.csv|TAB区切り (*.tsv)|*.tsv|すべて (*.*)|*.*||";

// Each test gets a fresh temporary folder and its path as a CString.
class CommonDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(FromFsPath(dir.path().toStdString(), folder));
    }
    // Clears the observer, because each observer lambda captures locals of a test that has ended.
    void TearDown() override { platform_testing::SetDialogObserver(nullptr); }
    // Creates an empty file in the folder. The QFile closes it when it goes out of scope.
    void Touch(const char* name) {
        QFile f(dir.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QTemporaryDir dir;
    CString folder;
};

TEST_F(CommonDialogs, CancelGivesTwoAndKeepsTheFilterIndex) {
    CFileDialog dlg(TRUE, "qcsv", nullptr, OFN_FILEMUSTEXIST, CStringFromUtf8(kFilter));
    dlg.m_ofn.nFilterIndex = 2;
    CString title;
    // The observer receives the opened dialog with id 0. It reads the title and then cancels.
    platform_testing::SetDialogObserver([&](UINT id, CDialog& d) {
        EXPECT_EQ(id, 0u);
        d.GetWindowText(title);
        d.ClickButton(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(title, CStringFromUtf8("ファイルを開く"));
    // Cancelling leaves the caller's filter index as it was.
    EXPECT_EQ(dlg.m_ofn.nFilterIndex, 2u);
}

// The detail view of the files: the size, type and time columns as wide as their headings and
// contents, the time as year/month/day hours:minutes.
TEST_F(CommonDialogs, TheDetailColumnsFitAndTheTimeShowsHoursAndMinutes) {
    // Installs the translations so the column headings below are Japanese.
    ASSERT_TRUE(InstallToolkitTranslations());
    Touch("住所録.qcsv");
    QDateTime when(QDate(2021, 3, 4), QTime(5, 6, 7));
    {
        QFile f(dir.filePath(QStringLiteral("住所録.qcsv")));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    }
    CFileDialog dlg(TRUE, "qcsv", nullptr, OFN_FILEMUSTEXIST, CStringFromUtf8(kFilter));
    dlg.m_ofn.lpstrInitialDir = folder;
    QStringList headings, times;
    std::vector<std::pair<int, int>> widths;  // (width, its heading's or its text's width)
    int lastRight = 0, room = 0, nameWidth = 0, nameNeeds = 0;
    platform_testing::SetDialogObserver([&](UINT, CDialog& d) {
        auto* view = d.GetWidget()->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(view, nullptr);
        // The directory model fills in asynchronously, so the test waits until the single file is
        // listed.
        EXPECT_TRUE(QTest::qWaitFor([&] { return view->model()->rowCount(view->rootIndex()) == 1; }));
        QApplication::processEvents();
        // Columns 1 to 3 are size, type and time. "times" collects the cell text of all three, and
        // each width is paired with the larger of that text's width and the heading's size hint.
        for (int column = 1; column <= 3; ++column) {
            headings << view->model()->headerData(column, Qt::Horizontal).toString();
            times << view->model()->index(0, column, view->rootIndex()).data().toString();
            const int text = view->fontMetrics().horizontalAdvance(times.back());
            widths.emplace_back(view->columnWidth(column), std::max(text, view->header()->sectionSizeHint(column)));
        }
        // A short name leaves room: every column shows whole without scrolling.
        lastRight = view->header()->sectionViewportPosition(3) + view->columnWidth(3);
        room = view->viewport()->width();
        nameWidth = view->columnWidth(0);
        nameNeeds = view->fontMetrics().horizontalAdvance(QStringLiteral("住所録.qcsv"));
        d.ClickButton(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(headings, (QStringList{QStringLiteral("サイズ"), QStringLiteral("タイプ"), QStringLiteral("更新日")}));
    ASSERT_EQ(times.size(), 3);
    // The seconds (07) are dropped: the time is shown as year/month/day hours:minutes.
    EXPECT_EQ(times[2], QStringLiteral("2021/03/04 05:06"));
    for (const auto& [width, needed] : widths) EXPECT_GE(width, needed);
    EXPECT_LE(lastRight, room);
    EXPECT_GT(nameWidth, nameNeeds);
}

// Another user's link, to a file or to a folder, is listed as the link it is: no size, the type
// of a link and the link's own time, never its target's (a private file or folder of the user's,
// it may be). A link of the user's own lists as the file or folder it leads to, as the program
// reads and writes it.
TEST_F(CommonDialogs, AnotherUsersLinkIsListedAsALink) {
    // Changing a link's owner to another user needs root, so other users skip the test.
    if (::geteuid() != 0) GTEST_SKIP() << "a link of another user takes privilege to make";
    ASSERT_TRUE(InstallToolkitTranslations());
    const std::string at = dir.path().toStdString() + "/";
    {
        QFile f(dir.filePath(QStringLiteral("private.csv")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(QByteArray(5000, 'x')), 5000);
        ASSERT_TRUE(f.flush());
        ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7)),
                                  QFileDevice::FileModificationTime));
    }
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("private")));
    // Access and modification times for the link itself, both 1000000000 seconds after the epoch.
    const timeval linkTime[2] = {{1000000000, 0}, {1000000000, 0}};  // the link's own, in 2001
    // Links to the file and to the folder, the user's own and another user's.
    for (const char* target : {"private.csv", "private"}) {
        const std::string to = at + target;
        const std::string mine = at + "mine-" + target, theirs = at + "theirs-" + target;
        // Each target gets two links. lchown and lutimes change only the "theirs" link, not the
        // file or folder it points to.
        ASSERT_EQ(::symlink(to.c_str(), mine.c_str()), 0);
        ASSERT_EQ(::symlink(to.c_str(), theirs.c_str()), 0);
        ASSERT_EQ(::lchown(theirs.c_str(), 65534, 65534), 0);  // "nobody"
        ASSERT_EQ(::lutimes(theirs.c_str(), linkTime), 0);
    }
    // Expected type names come from Qt's MIME database, so the test does not hard-code their
    // wording.
    const QString csv = QMimeDatabase().mimeTypeForName(QStringLiteral("text/csv")).comment();
    const QString link = QMimeDatabase().mimeTypeForName(QStringLiteral("inode/symlink")).comment();
    CFileDialog dlg(TRUE, "qcsv", nullptr, OFN_FILEMUSTEXIST, CStringFromUtf8(kFilter));
    dlg.m_ofn.lpstrInitialDir = folder;
    std::map<QString, QStringList> listed;
    platform_testing::SetDialogObserver([&](UINT, CDialog& d) {
        auto* view = d.GetWidget()->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(view, nullptr);
        QAbstractItemModel* model = view->model();
        // Six entries are expected: the two targets and four links.
        EXPECT_TRUE(QTest::qWaitFor([&] { return model->rowCount(view->rootIndex()) == 6; }));
        // The sizes and types come in after the names.
        QTest::qWait(200);
        QApplication::processEvents();
        for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
            QStringList shown;
            for (int column = 1; column <= 3; ++column)
                shown << model->index(row, column, view->rootIndex()).data().toString();
            // Rows are keyed by name, so the order in the view does not matter.
            listed[model->index(row, 0, view->rootIndex()).data().toString()] = shown;
        }
        d.ClickButton(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // Joins the cells into one string so a failure prints the whole row.
    const auto text = [](const QStringList& shown) {
        return shown.join(QStringLiteral(" | ")).toStdString();
    };
    const QStringList file = listed[QStringLiteral("private.csv")];
    ASSERT_EQ(file.size(), 3);
    EXPECT_FALSE(file[0].isEmpty());
    EXPECT_EQ(text(file.mid(1)), text({csv, QStringLiteral("2021/03/04 05:06")}));
    const QStringList folder = listed[QStringLiteral("private")];
    ASSERT_EQ(folder.size(), 3);
    EXPECT_EQ(folder[1].toStdString(),
              QApplication::translate("QAbstractFileIconProvider", "Folder", "All other platforms")
                  .toStdString());
    // Another user's link shows no size, the link type, and the link's own time formatted by
    // DesktopTimeText.
    const QStringList theirs = {QString(), link,
                                DesktopTimeText(QDateTime::fromSecsSinceEpoch(1000000000))};
    const struct {
        const char* name;
        QStringList shown;  // size, type, time
    } rows[] = {
        {"mine-private.csv", file},
        {"theirs-private.csv", theirs},
        {"mine-private", folder},
        {"theirs-private", theirs},
    };
    // The user's own links must match their targets' rows, and other users' links the link row.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(text(listed[QString::fromUtf8(r.name)]), text(r.shown));
    }
}

// In a save dialog, a typed name without an extension gets the first pattern of the chosen filter.
// "*.*" falls back to the default extension. A typed extension is kept even when it differs from
// the filter. The filter index is left as chosen.
TEST_F(CommonDialogs, ANameWithoutExtensionGetsTheChosenFilters) {
    const struct {
        int filter;
        const char* typed;
        const char* path;
    } cases[] = {
        {1, "cards", "cards.qcsv"},  // the filter's first pattern
        {2, "cards", "cards.tsv"},
        {3, "cards", "cards.qcsv"},  // "*.*": the default extension
        {2, "cards.csv", "cards.csv"},
    };
    for (const auto& c : cases) {
        CFileDialog dlg(FALSE, "qcsv", nullptr, OFN_OVERWRITEPROMPT, CStringFromUtf8(kFilter));
        dlg.m_ofn.lpstrInitialDir = folder;
        dlg.m_ofn.nFilterIndex = static_cast<DWORD>(c.filter);
        CString title;
        platform_testing::SetDialogObserver([&](UINT, CDialog& d) {
            auto& f = static_cast<CFileDialog&>(d);
            d.GetWindowText(title);
            f.SetFileNameText(c.typed);
            d.ClickButton(IDOK);
        });
        ASSERT_EQ(dlg.DoModal(), IDOK) << c.typed;
        EXPECT_EQ(title, CStringFromUtf8("名前を付けて保存"));
        EXPECT_EQ(dlg.GetPathName(), folder + "/" + c.path);
        EXPECT_EQ(dlg.GetFileName(), c.path);
        EXPECT_EQ(dlg.m_ofn.nFilterIndex, static_cast<DWORD>(c.filter));
    }
}

// An open dialog never adds an extension. "cards" does not exist, so one question is asked and
// DoModal gives IDCANCEL. A save dialog keeps a name that exists as typed, or adds the default
// extension to a new one when there is a default.
TEST_F(CommonDialogs, ANameThatExistsAsTypedOrIsOpenedKeepsItsName) {
    Touch("plain");
    Touch("cards.qcsv");
    const struct {
        BOOL open;
        const char* defExt;
        const char* typed;
        const char* path;  // null: not found, the dialog stays open
    } cases[] = {
        {TRUE, "qcsv", "plain", "plain"},
        {TRUE, "qcsv", "cards", nullptr},  // an open dialog adds nothing
        {FALSE, "qcsv", "plain", "plain"},
        {FALSE, nullptr, "cards", "cards"},  // no default extension: nothing is added
        {FALSE, "qcsv", "new", "new.qcsv"},
    };
    for (const auto& c : cases) {
        CScriptedHost host;
        // The missing-file message box needs an answer queued, otherwise it would wait for input.
        if (!c.path) host.Answer(IDOK);  // the file is not there
        CFileDialog dlg(c.open, c.defExt, nullptr, c.open ? OFN_FILEMUSTEXIST : 0,
                        CStringFromUtf8(kFilter));
        dlg.m_ofn.lpstrInitialDir = folder;
        platform_testing::SetDialogObserver([&](UINT, CDialog& d) {
            static_cast<CFileDialog&>(d).SetFileNameText(c.typed);
            d.ClickButton(IDOK);
        });
        const INT_PTR result = dlg.DoModal();
        if (!c.path) {
            EXPECT_EQ(result, IDCANCEL) << c.typed;
            EXPECT_EQ(host.Questions().size(), 1u) << c.typed;
        } else {
            ASSERT_EQ(result, IDOK) << c.typed;
            EXPECT_EQ(dlg.GetPathName(), folder + "/" + c.path) << c.typed;
        }
    }
}

// Return in the name field accepts the typed "plain" instead of the "*.qcsv" given at the start,
// and Escape cancels.
TEST_F(CommonDialogs, EnterTakesTheTypedNameAndEscapeCancels) {
    Touch("plain");
    const struct {
        Qt::Key key;
        INT_PTR result;
    } cases[] = {{Qt::Key_Return, IDOK}, {Qt::Key_Escape, IDCANCEL}};
    for (const auto& c : cases) {
        CFileDialog dlg(TRUE, "qcsv", "*.qcsv", OFN_FILEMUSTEXIST, CStringFromUtf8(kFilter));
        dlg.m_ofn.lpstrInitialDir = folder;
        platform_testing::SetDialogObserver([&](UINT, CDialog& d) {
            static_cast<CFileDialog&>(d).SetFileNameText("plain");
            // The window is made active and the edit focused so the key event reaches the name
            // field.
            QApplication::setActiveWindow(d.GetWidget());
            auto* name = d.GetWidget()->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setFocus();
            QTest::keyClick(name, c.key);
        });
        ASSERT_EQ(dlg.DoModal(), c.result);
        if (c.result == IDOK) {
            EXPECT_EQ(dlg.GetPathName(), folder + "/plain");
        }
    }
}

TEST_F(CommonDialogs, OverwriteIsAskedAndNoKeepsTheDialogOpen) {
    Touch("old.csv");
    CScriptedHost host;
    // Answers are taken in order: "no" for the first overwrite question, then "yes" for the
    // second.
    host.Answer(IDNO);
    host.Answer(IDYES);
    CFileDialog dlg(FALSE, "qcsv", nullptr, OFN_OVERWRITEPROMPT, CStringFromUtf8(kFilter));
    dlg.m_ofn.lpstrInitialDir = folder;
    int presses = 0;
    platform_testing::SetDialogObserver([&](UINT, CDialog& d) {
        static_cast<CFileDialog&>(d).SetFileNameText("old.csv");
        d.ClickButton(IDOK);
        ++presses;
        // After "no" the dialog must still be showing, so the second press can ask again.
        EXPECT_TRUE(d.IsWindowVisible());  // still open after "no"
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(host.Questions().size(), 2u);
    EXPECT_EQ(dlg.GetFileName(), "old.csv");
}

// On each filter change, records the new index and replaces the text after the last '.' with
// ".tsv" for filter 2, or ".qcsv" for any other.
class TypedSaveDlg : public CFileDialog {
public:
    TypedSaveDlg() : CFileDialog(FALSE, "qcsv", nullptr, 0, CStringFromUtf8(kFilter)) {}
    std::vector<DWORD> changes;
    void OnTypeChange() override {
        changes.push_back(m_ofn.nFilterIndex);
        CString name = GetFileNameText();
        const int dot = name.ReverseFind('.');
        if (dot >= 0) name = name.Left(dot);
        SetFileNameText(name + (m_ofn.nFilterIndex == 2 ? ".tsv" : ".qcsv"));
    }
};

TEST_F(CommonDialogs, ExtraAreaAndTypeChangeThatRewritesTheName) {
    TypedSaveDlg dlg;
    dlg.m_ofn.lpstrInitialDir = folder;
    // Template 151 adds an extra area, where control 1120 is expected to be a check box.
    dlg.SetTemplate(151);
    bool hadCheckBox = false;
    platform_testing::SetDialogObserver([&](UINT, CDialog& d) {
        auto& f = static_cast<TypedSaveDlg&>(d);
        CWnd* check = d.GetDlgItem(1120);
        hadCheckBox = check && check->GetKind() == WndKind::Button;
        if (check) d.CheckDlgButton(1120, 1);
        // Passes only if the control existed, is a button, and holds the check.
        hadCheckBox = hadCheckBox && d.IsDlgButtonChecked(1120) == 1;
        f.SetFileNameText("list.csv");
        // Choosing filter 2 must call OnTypeChange exactly once, turning "list.csv" into
        // "list.tsv".
        f.SelectFilterIndex(2);
        QDir().mkpath(QStringLiteral("screenshots"));
        // Saves a picture of the dialog under "screenshots", relative to the current directory.
        d.GetWidget()->grab().save(QStringLiteral("screenshots/file-dialog-extra-area.png"));
        d.ClickButton(IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(hadCheckBox);
    EXPECT_EQ(dlg.changes, std::vector<DWORD>{2});
    EXPECT_EQ(dlg.GetFileName(), "list.tsv");
}

TEST_F(CommonDialogs, OpenManyFiles) {
    Touch("a.csv");
    Touch("b.csv");
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST,
                    CStringFromUtf8(kFilter));
    dlg.m_ofn.lpstrInitialDir = folder;
    platform_testing::SetDialogObserver([&](UINT, CDialog& d) {
        // Several names are typed in quotes, separated by spaces. The loop below returns each as a
        // full path, in the order typed.
        static_cast<CFileDialog&>(d).SetFileNameText("\"a.csv\" \"b.csv\"");
        d.ClickButton(IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    std::vector<CString> got;
    for (POSITION pos = dlg.GetStartPosition(); pos;) got.push_back(dlg.GetNextPathName(pos));
    EXPECT_EQ(got, (std::vector<CString>{folder + "/a.csv", folder + "/b.csv"}));
}

TEST_F(CommonDialogs, FolderColourAndFont) {
    CFolderDialog folderDlg(CStringFromUtf8("フォルダ選択"), folder);
    CString sub = folder + "/sub";
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    platform_testing::SetDialogObserver([&](UINT, CDialog& d) {
        static_cast<CFolderDialog&>(d).SetFolderText(sub);
        d.ClickButton(IDOK);
    });
    ASSERT_EQ(folderDlg.DoModal(), IDOK);
    EXPECT_EQ(folderDlg.GetFolderPath(), sub);

    CColorDialog color(RGB(1, 2, 3));
    platform_testing::SetDialogObserver([&](UINT, CDialog& d) {
        static_cast<CColorDialog&>(d).SetCurrentColor(RGB(10, 20, 30));
        d.ClickButton(IDOK);
    });
    ASSERT_EQ(color.DoModal(), IDOK);
    EXPECT_EQ(color.GetColor(), RGB(10, 20, 30));

    // Starts at height -16 with a face name converted to the narrow encoding, and the observer
    // picks height -20.
    LOGFONT lf{};
    lf.lfHeight = -16;
    std::strcpy(lf.lfFaceName, SJ("ＭＳ ゴシック").GetString());
    CFontDialog font(&lf);
    platform_testing::SetDialogObserver([&](UINT, CDialog& d) {
        LOGFONT bigger = lf;
        bigger.lfHeight = -20;
        static_cast<CFontDialog&>(d).SetCurrentFont(bigger);
        d.ClickButton(IDOK);
    });
    ASSERT_EQ(font.DoModal(), IDOK);
    EXPECT_EQ(font.m_lf.lfHeight, -20);
    EXPECT_EQ(font.GetFaceName(), SJ("ＭＳ ゴシック"));  // the stored name is kept
    // GetSize is in tenths of a point, so 150 is 15 points for the chosen height.
    EXPECT_EQ(font.GetSize(), 150);
}

}  // namespace
