// The open and save dialogs driven by keys through the X server, as a person drives them: the
// file type chosen in the dialog's combo box, a name typed with or without its extension, Enter.
// The file then holds the chosen form, byte for byte, and the document reads a file in the
// form chosen when it was opened.
#include <X11/keysym.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QTest>
#include <QWindow>

#include <sys/stat.h>

#include <functional>
#include <iterator>
#include <random>

#include "Codec932.h"
#include "CommandIds.h"
#include "Dialog.h"
#include "FileCustom.h"
#include "FileDialog.h"
#include "ProfileStore.h"
#include "QueltDoc.h"
#include "ShellFixture.h"
#include "StandardIds.h"
#include "TypingWalk.h"
#include "XKeyboard.h"

namespace {

constexpr const char* kCards = "name,note\r\nabc,x\r\ndef,y\r\n";

class FileDialogKeys : public Shell {
protected:
    void SetUp() override {
        Shell::SetUp();
        ASSERT_TRUE(keys.Ok()) << "no XTest on the private display";
        platform_testing::SetDialogObserver([this](UINT id, CDialog& d) {
            auto* file = dynamic_cast<CFileDialog*>(&d);
            if (!file || !drive) {
                ADD_FAILURE() << "dialog " << id << " opened";
                d.EndDialog(IDCANCEL);
                return;
            }
            ++fileDialogs;
            dialog = file;
            QWidget* w = d.GetWidget();
            if (waitForDialog) {
                EXPECT_TRUE(QTest::qWaitForWindowActive(w));
                keys.WaitIdle();
            }
            drive(*file);
            keys.WaitIdle();
            // A dialog the keys left open fails the test, never hangs it.
            if (w->isVisible()) {
                ADD_FAILURE() << "the dialog is still open; its name field holds " << NameText();
                d.EndDialog(IDCANCEL);
            }
            dialog = nullptr;
        });
    }
    void TearDown() override {
        if (app) app->StopIdleProcessing();
        Shell::TearDown();
    }
    // The program on a card file, as its own main loop runs it, its main window active.
    bool StartOn(const std::string& name, const std::string& bytes) {
        if (!Start({WriteFile(name, bytes)})) return false;
        app->StartIdleProcessing();
        QWidget* main = Main()->GetWidget();
        main->activateWindow();
        if (!QTest::qWaitForWindowActive(main)) return false;
        keys.WaitIdle();
        return ActiveDoc() != nullptr;
    }
    void Command(UINT id) { Main()->SendMessage(WM_COMMAND, id, 0); }

    QWidget* Focus() const { return QApplication::focusWidget(); }
    QComboBox* Types() const {
        return dialog ? dialog->GetWidget()->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))
                      : nullptr;
    }
    QLineEdit* NameField() const {
        return dialog ? dialog->GetWidget()->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
                      : nullptr;
    }
    std::string NameText() const {
        return NameField() ? NameField()->text().toStdString() : "(none)";
    }

    // Tab until the type box has the focus, as a person tabs watching the screen.
    void TabToTypes() {
        for (int i = 0; i < 20 && Focus() != Types(); ++i) {
            keys.Press(XK_Tab);
            keys.WaitIdle();
        }
        ASSERT_EQ(Focus(), Types()) << "Tab never reached the file types";
    }
    // Chooses type n (from 1) in the type box: the arrow keys in the closed box, or the list
    // opened with Alt+Down, the arrow keys and Enter.
    void ChooseType(int n, bool fromTheList) {
        TabToTypes();
        if (fromTheList) {
            keys.Press(XK_Down, XKeyboard::kAlt);
            keys.WaitIdle();
        }
        keys.Press(XK_Home);
        for (int i = 1; i < n; ++i) keys.Press(XK_Down);
        if (fromTheList) keys.Press(XK_Return);
        keys.WaitIdle();
        ASSERT_EQ(Types()->currentIndex(), n - 1);
    }
    // Back to the name field by its label's letter (the text selected), a name typed, Enter.
    void TypeNameAndAccept(const std::string& name) {
        keys.Press(XK_n, XKeyboard::kAlt);
        keys.WaitIdle();
        ASSERT_EQ(Focus(), NameField());
        keys.Type(name);
        keys.WaitIdle();
        ASSERT_EQ(NameText(), name);
        keys.Press(XK_Return);
        keys.WaitIdle();
    }

    XKeyboard keys{12};
    std::function<void(CFileDialog&)> drive;
    CFileDialog* dialog = nullptr;
    int fileDialogs = 0;
    // The keys wait for the dialog to have the keyboard, as a person waits for it to show.
    bool waitForDialog = true;
};

// 名前を付けて保存 with each form a card file can be written in: the file type chosen by keys,
// the name typed with or without its extension. The file holds the chosen form, the name its
// type's extension when typed without one, and the document remembers the open mode.
struct SaveAsCase {
    const char* name;
    int type;            // the entry of the save dialog's list
    bool fromTheList;    // chosen in the opened list rather than in the closed box
    const char* typed;   // the name typed
    const char* saved;   // the file written
    const char* bytes;   // what it holds
    int mode;            // the open mode remembered for it
};
void PrintTo(const SaveAsCase& c, std::ostream* os) { *os << c.name; }

class SaveAsByKeys : public FileDialogKeys, public ::testing::WithParamInterface<SaveAsCase> {};

TEST_P(SaveAsByKeys, WritesTheChosenForm) {
    const SaveAsCase& c = GetParam();
    // A user-defined format: values separated by ";", its files "*.sc".
    CFileCustom("Semicolon", "sc", ";", "").Save(1);
    GetProfileStore().WriteProfileInt("FileCustom", "Count", 1);
    ASSERT_TRUE(StartOn("cards.qcsv", kCards));
    drive = [&](CFileDialog&) {
        ChooseType(c.type, c.fromTheList);
        TypeNameAndAccept(c.typed);
    };
    Command(ID_FILE_SAVE_AS);
    EXPECT_EQ(fileDialogs, 1);
    const std::string saved = files + "/" + c.saved;
    EXPECT_EQ(Slurp(saved), c.bytes);
    EXPECT_EQ(CStringToUtf8(ActiveDoc()->GetPathName()), saved);
    EXPECT_EQ(CQueltDoc::LookupFileMode(CString(saved.c_str())), c.mode);
    EXPECT_EQ(ActiveDoc()->m_nOpenMode, c.mode);
}

constexpr const char* kTab = "name\tnote\r\nabc\tx\r\ndef\ty\r\n";
constexpr const char* kXml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n\r\n<QUELT>\r\n\r\n"
    "<CARD no=\"1\">\r\n\t<name>abc</name>\r\n\t<note>x</note>\r\n</CARD>\r\n"
    "<CARD no=\"2\">\r\n\t<name>def</name>\r\n\t<note>y</note>\r\n</CARD>\r\n"
    "\r\n</QUELT>\r\n";

INSTANTIATE_TEST_SUITE_P(
    FileDialogKeys, SaveAsByKeys,
    ::testing::Values(
        // TAB区切りTextﾌｧｲﾙ(*.txt): TABs in a .txt file, remembered as TAB text.
        SaveAsCase{"TabTextWithoutExtension", 6, false, "list", "list.txt", kTab, 1},
        SaveAsCase{"TabTextWithOwnExtension", 6, true, "list.dat", "list.dat", kTab, 1},
        // xmlﾌｧｲﾙ(*.xml): the XML card file.
        SaveAsCase{"XmlWithoutExtension", 7, false, "list", "list.xml", kXml, 0},
        // TAB区切りﾌｧｲﾙ(*.tsv): TABs by the extension.
        SaveAsCase{"TsvWithoutExtension", 4, true, "list", "list.tsv", kTab, 0},
        // The user-defined format: ";" between the values, remembered as that format.
        SaveAsCase{"UserFormatWithoutExtension", 9, false, "list", "list.sc",
                 "name;note\r\nabc;x\r\ndef;y\r\n", 1001},
        SaveAsCase{"UserFormatWithOwnExtension", 9, true, "list.txt", "list.txt",
                 "name;note\r\nabc;x\r\ndef;y\r\n", 1001},
        // ｶﾝﾏ区切りTextﾌｧｲﾙ(*.txt): commas in a .txt file.
        SaveAsCase{"CommaTextWithoutExtension", 5, false, "list", "list.txt", kCards, 0}),
    [](const ::testing::TestParamInfo<SaveAsCase>& info) { return std::string(info.param.name); });

// 名前を付けて保存 by its letters: a name typed after Alt+N, Alt+S ticks the box of the settings
// file (the toolkit's 保存(&S) gives that letter up), and the save button's own letter saves the
// card file with its settings file beside it.
TEST_F(FileDialogKeys, TheSettingsBoxAndTheSaveButtonHaveALetterEach) {
    ASSERT_TRUE(StartOn("cards.qcsv", kCards));
    bool ticked = false;
    QString save;
    drive = [&](CFileDialog& d) {
        keys.Press(XK_n, XKeyboard::kAlt);
        keys.Type("copy");
        keys.Press(XK_s, XKeyboard::kAlt);
        keys.WaitIdle();
        // The box shows itself pressed for a moment before it takes the click.
        ticked = QTest::qWaitFor([&] { return d.IsDlgButtonChecked(1120) != 0; }, 3000);
        auto* box = d.GetWidget()->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        for (QAbstractButton* b : box ? box->buttons() : QList<QAbstractButton*>())
            if (box->buttonRole(b) == QDialogButtonBox::AcceptRole) save = b->text();
        const qsizetype amp = save.indexOf(QLatin1Char('&'));
        if (amp < 0 || amp + 1 >= save.size()) return;
        keys.Press(XK_a + (save[amp + 1].toLower().unicode() - 'a'), XKeyboard::kAlt);
        keys.WaitIdle();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !d.GetWidget()->isVisible(); }, 3000))
            << "the letter of " << save.toStdString() << " did not save";
    };
    Command(ID_FILE_SAVE_AS);
    EXPECT_TRUE(ticked) << "Alt+S did not tick the settings box";
    EXPECT_FALSE(save.contains(QLatin1String("&S"))) << save.toStdString();
    EXPECT_EQ(Slurp(files + "/copy.qcsv"), kCards);
    EXPECT_FALSE(Slurp(files + "/copy.qcv").empty()) << "no settings file";
}

// The type chosen after the name was typed gives the name the type's extension in the field
// itself, where the user sees it before saving.
TEST_F(FileDialogKeys, ChoosingATypeGivesTheTypedNameItsExtension) {
    ASSERT_TRUE(StartOn("cards.qcsv", kCards));
    std::vector<std::string> names;
    drive = [&](CFileDialog&) {
        keys.Type("list.qcsv");
        keys.WaitIdle();
        for (int type : {6, 7, 4, 8, 1}) {
            ChooseType(type, type == 7);
            names.push_back(NameText());
        }
        ChooseType(6, false);
        keys.Press(XK_Return);
    };
    Command(ID_FILE_SAVE_AS);
    EXPECT_EQ(names,
              (std::vector<std::string>{"list.txt", "list.xml", "list.tsv", "list", "list.qcsv"}));
    EXPECT_EQ(Slurp(files + "/list.txt"), kTab);
}

// 開く with TAB区切りTextﾌｧｲﾙ(*.*) reads a TAB file of any extension as TAB text, and the
// user-defined format's entry reads its format.
struct OpenCase {
    const char* name;
    int type;
    const char* file;
    const char* bytes;
    int mode;
};
void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.name; }

class OpenByKeys : public FileDialogKeys, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpenByKeys, ReadsTheChosenForm) {
    const OpenCase& c = GetParam();
    CFileCustom("Semicolon", "sc", ";", "").Save(1);
    GetProfileStore().WriteProfileInt("FileCustom", "Count", 1);
    ASSERT_TRUE(StartOn("cards.qcsv", kCards));
    WriteFile(c.file, c.bytes);
    drive = [&](CFileDialog&) {
        ChooseType(c.type, false);
        TypeNameAndAccept(c.file);
    };
    Command(ID_FILE_OPEN);
    CQueltDoc* doc = ActiveDoc();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(CStringToUtf8(doc->GetPathName()), files + "/" + c.file);
    EXPECT_EQ(doc->m_nOpenMode, c.mode);
    const CQueltData& data = doc->GetData();
    ASSERT_EQ(data.m_header.GetCount(), 2);
    ASSERT_EQ(data.DisplayCardCount(), 2);
    EXPECT_EQ(CStringToUtf8(data.m_header.GetValue(1)), "note");
    EXPECT_EQ(CStringToUtf8(data.CardAt(1)->GetValue(0)), "def");
    EXPECT_EQ(CStringToUtf8(data.CardAt(1)->GetValue(1)), "y");
}

INSTANTIATE_TEST_SUITE_P(
    FileDialogKeys, OpenByKeys,
    ::testing::Values(OpenCase{"TabText", 4, "people.dat", "name\tnote\r\nabc\tx\r\ndef\ty\r\n", 1},
                      OpenCase{"UserFormat", 7, "people.sc", "name;note\r\nabc;x\r\ndef;y\r\n",
                               1001}),
    [](const ::testing::TestParamInfo<OpenCase>& info) { return std::string(info.param.name); });

// 絞り込みカードのみ保存 and 空のファイルとして別保存 take the type the user chose too.
TEST_F(FileDialogKeys, TheOtherSaveDialogsTakeTheChosenType) {
    ASSERT_TRUE(StartOn("cards.qcsv", kCards));
    drive = [&](CFileDialog&) {
        ChooseType(6, false);
        TypeNameAndAccept(files + "/shown");
    };
    Command(ID_FILE_SAVE_FILTERED);
    EXPECT_EQ(Slurp(files + "/shown.txt"), kTab);
    EXPECT_EQ(CQueltDoc::LookupFileMode(CString((files + "/shown.txt").c_str())), 1);

    host.Answer(IDNO);  // 保存したファイルを開きますか？
    drive = [&](CFileDialog&) {
        ChooseType(7, false);
        TypeNameAndAccept(files + "/empty");
    };
    Command(ID_FILE_SAVE_EMPTY_COPY);
    EXPECT_EQ(Slurp(files + "/empty.xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n\r\n<QUELT>\r\n\r\n"
              "<CARD no=\"1\">\r\n\t<name></name>\r\n\t<note></note>\r\n</CARD>\r\n"
              "\r\n</QUELT>\r\n");
    EXPECT_EQ(fileDialogs, 2);
    // The document keeps its own name.
    EXPECT_EQ(CStringToUtf8(ActiveDoc()->GetPathName()), files + "/cards.qcsv");
}

// Keys typed at a practised hand's pace (12 to 40 ms a key) right after the key that opens the
// dialog (F12, 名前を付けて保存), before the window system has given the dialog the keyboard:
// each one arrives in the name field, none in the window behind it. The path typed then names
// the file written, with the document as it was (no key went into its values or its search).
TEST_F(FileDialogKeys, KeysTypedAheadOfTheDialogArriveInIt) {
    GetProfileStore().WriteProfileString("System", "KeycustFile", QUELT_KEY_FILE);
    ASSERT_TRUE(StartOn("cards.qcsv", kCards));
    ASSERT_EQ(::mkdir((files + "/sub").c_str(), 0755), 0);
    waitForDialog = false;
    std::vector<std::string> arrived, typed;
    drive = [&](CFileDialog&) {
        keys.WaitIdle();
        arrived.push_back(NameText());
    };
    for (int delay : {12, 25, 40}) {
        typed.push_back(files + "/sub/typed" + std::to_string(delay) + ".qcsv");
        keys.SetDelay(delay);
        keys.Press(XK_F12);
        keys.Press(XK_BackSpace);
        keys.Type(typed.back());
        keys.Press(XK_Return);
        keys.WaitIdle();
        EXPECT_EQ(Slurp(typed.back()), kCards);
        EXPECT_EQ(CStringToUtf8(ActiveDoc()->GetPathName()), typed.back());
    }
    EXPECT_EQ(arrived, typed);
    EXPECT_EQ(fileDialogs, 3);
}

// Whole paths typed at 20 to 40 ms a key into the open dialog and each save dialog, once it
// has the keyboard, through the desktop's input method (fcitx5 on the private display), which
// answers each key on its own time: every key arrives, those behind the first "/" (which opens
// the list of names the dialog offers) too, and the file named is the one read or written.
TEST_F(FileDialogKeys, PathsTypedThroughTheInputMethodArriveWhole) {
    ASSERT_TRUE(StartOn("cards.qcsv", kCards));
    ASSERT_EQ(::mkdir((files + "/sub").c_str(), 0755), 0);
    std::vector<std::string> typed, arrived;
    const auto typePath = [&](const std::string& path) {
        drive = [&, path](CFileDialog&) {
            keys.Press(XK_n, XKeyboard::kAlt);
            keys.WaitIdle();
            typed.push_back(path);
            keys.Type(path);
            keys.WaitIdle();
            arrived.push_back(NameText());
            keys.Press(XK_Return);
        };
    };
    for (int delay : {20, 40}) {
        keys.SetDelay(delay);
        const std::string n = std::to_string(delay);
        const std::string other = CStringToUtf8(WriteFile("other" + n + ".qcsv", kCards));
        typePath(other);
        Command(ID_FILE_OPEN);
        EXPECT_EQ(CStringToUtf8(ActiveDoc()->GetPathName()), other);
        typePath(files + "/sub/saved" + n + ".qcsv");
        Command(ID_FILE_SAVE_AS);
        EXPECT_EQ(Slurp(files + "/sub/saved" + n + ".qcsv"), kCards);
        typePath(files + "/sub/shown" + n + ".qcsv");
        Command(ID_FILE_SAVE_FILTERED);
        EXPECT_EQ(Slurp(files + "/sub/shown" + n + ".qcsv"), kCards);
        host.Answer(IDNO);  // 保存したファイルを開きますか？
        typePath(files + "/sub/empty" + n + ".qcsv");
        Command(ID_FILE_SAVE_EMPTY_COPY);
        EXPECT_EQ(Slurp(files + "/sub/empty" + n + ".qcsv"), "name,note\r\n,\r\n");
    }
    EXPECT_EQ(arrived, typed);
    EXPECT_EQ(fileDialogs, 8);
}

// The list of names the name field offers as a path is typed takes the keyboard through a grab,
// while the focus stays in the field: the dialog stays the focus window all the while (else the
// input method is handed the list's window, and the keys it holds for the field go nowhere), and
// the keys typed while the list shows arrive in the field.
TEST_F(FileDialogKeys, TheNameFieldsListLeavesTheDialogTheFocusWindow) {
    ASSERT_TRUE(StartOn("cards.qcsv", kCards));
    ASSERT_EQ(::mkdir((files + "/sub").c_str(), 0755), 0);
    WriteFile("sub/saved1.qcsv", kCards);
    WriteFile("sub/saved2.qcsv", kCards);
    bool listShown = false;
    QWindow* focusWhileShown = nullptr;
    QWindow* dialogWindow = nullptr;
    std::string arrived;
    drive = [&](CFileDialog& d) {
        dialogWindow = d.GetWidget()->windowHandle();
        keys.Press(XK_n, XKeyboard::kAlt);
        keys.WaitIdle();
        keys.Type(files + "/sub/sav");
        keys.WaitIdle();
        listShown = QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 3000);
        keys.WaitIdle();
        focusWhileShown = QGuiApplication::focusWindow();
        keys.Type("ed3.qcsv");
        keys.WaitIdle();
        arrived = NameText();
        keys.Press(XK_Escape);  // the list closes; the dialog stays
        keys.WaitIdle();
        d.EndDialog(IDCANCEL);
    };
    Command(ID_FILE_SAVE_AS);
    ASSERT_TRUE(listShown) << "the field offered no list of names";
    EXPECT_EQ(focusWhileShown, dialogWindow) << "the list took the focus window";
    EXPECT_EQ(arrived, files + "/sub/saved3.qcsv");
}

// The open and save dialogs walked by keys from a seed: each step saves the document under a new
// name in a file type drawn at random (chosen in the closed box or in its list), the name typed
// with or without the type's extension, and opens the file again with the open dialog's entry
// for that form. The file holds the form its type gives, byte for byte, and the document read
// back holds the same cards. The steps are independent (each starts from the first file again),
// so the step that differs is the shortest failing list: the test prints it with the seed.
// Another seed or length by hand: QUELT_WALK_SEED=<n> QUELT_WALK_STEPS=<n>
//   build/tests/shell/x11/shell_x11_tests --gtest_filter='*DialogWalk*'
struct WalkType {
    const char* name;
    int saveType;       // the save dialog's entry
    int openType;       // the open dialog's entry that reads the form back
    const char* ext;    // the extension the type gives a name typed without one
    const char* bytes;  // the file's bytes
    int mode;           // the document's open mode after the save
};

const WalkType kWalkTypes[] = {
    {"qcsvﾌｧｲﾙ", 1, 1, "qcsv", kCards, 0},
    {"ｶﾝﾏ区切りﾌｧｲﾙ", 2, 1, "qcsv", kCards, 0},
    {"CSVﾌｧｲﾙ", 3, 1, "csv", kCards, 0},
    {"TAB区切りﾌｧｲﾙ", 4, 2, "tsv", kTab, 0},
    {"ｶﾝﾏ区切りTextﾌｧｲﾙ", 5, 3, "txt", kCards, 0},
    {"TAB区切りTextﾌｧｲﾙ", 6, 4, "txt", kTab, 1},
    {"xmlﾌｧｲﾙ", 7, 5, "xml", kXml, 0},
    {"Semicolon", 9, 7, "sc", "name;note\r\nabc;x\r\ndef;y\r\n", 1001},
};

TEST_F(FileDialogKeys, DialogWalk) {
    const unsigned long seed = walk::EnvNumber("QUELT_WALK_SEED", 75);
    const unsigned long steps = walk::EnvNumber("QUELT_WALK_STEPS", 12);
    std::mt19937 random(static_cast<std::mt19937::result_type>(seed));
    CFileCustom("Semicolon", "sc", ";", "").Save(1);
    GetProfileStore().WriteProfileInt("FileCustom", "Count", 1);
    ASSERT_TRUE(StartOn("cards.qcsv", kCards));
    std::vector<std::string> done;
    for (unsigned long step = 0; step < steps; ++step) {
        const WalkType& t = kWalkTypes[random() % std::size(kWalkTypes)];
        const bool withExtension = random() % 2;
        const bool fromTheList = random() % 2;
        const std::string name = "w" + std::to_string(step);
        const std::string file = name + "." + t.ext;
        const std::string typed = withExtension ? file : name;
        done.push_back(std::string(t.name) + " \"" + typed + "\"" +
                       (fromTheList ? " from the list" : ""));
        const auto differ = [&](const std::string& what) {
            ADD_FAILURE() << what << "\nseed " << seed << ", step " << step << ": " << done.back();
        };
        drive = [&](CFileDialog&) {
            ChooseType(t.saveType, fromTheList);
            TypeNameAndAccept(typed);
        };
        Command(ID_FILE_SAVE_AS);
        const std::string bytes = Slurp(files + "/" + file);
        if (bytes != t.bytes) differ("the file holds " + bytes);
        const int mode = ActiveDoc()->m_nOpenMode;
        if (mode != t.mode) differ("open mode " + std::to_string(mode));
        // The file opened again as a new document: the saved one closes so that it is not merely
        // activated. With no document the dialog starts in no folder of the test's: the whole
        // path is typed.
        Main()->SendMessage(WM_COMMAND, ID_FILE_CLOSE, 0);
        drive = [&](CFileDialog&) {
            ChooseType(t.openType, !fromTheList);
            TypeNameAndAccept(files + "/" + file);
        };
        Command(ID_FILE_OPEN);
        CQueltDoc* doc = ActiveDoc();
        if (!doc || CStringToUtf8(doc->GetPathName()) != files + "/" + file) {
            differ("the file was not opened");
            break;
        }
        const CQueltData& data = doc->GetData();
        std::string cards;
        for (int c = -1; c < data.DisplayCardCount(); ++c) {
            const Quelt& card = c < 0 ? static_cast<const Quelt&>(data.m_header) : *data.CardAt(c);
            for (int i = 0; i < card.GetCount(); ++i)
                cards += std::string(i ? "," : "") + card.GetValue(i);
            cards += "\r\n";
        }
        if (cards != kCards) differ("read back as " + cards);
        if (HasFailure()) break;
        // The next step starts from the first file again: a file read in a user-defined format
        // has every value quoted, which the next save keeps.
        Main()->SendMessage(WM_COMMAND, ID_FILE_CLOSE, 0);
        app->OpenDocumentFile(CString((files + "/cards.qcsv").c_str()));
    }
    EXPECT_EQ(fileDialogs, static_cast<int>(2 * done.size()));
}

}  // namespace
