// The program's own question boxes and dialogs on the X server, answered by keys and by the
// mouse: afterwards the window that asked is active with the keyboard where it was, and what is
// typed next goes there.
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <ostream>

#include "MouseClicks.h"
#include "RealQuestions.h"
#include "TwoWindows.h"

namespace two_windows {

constexpr UINT kReadingProgress = 237;

class RealQuestionsInTwoWindows : public TwoWindows {
protected:
    void SetUp() override {
        TwoWindows::SetUp();
        platform_testing::SetDialogObserver([this](UINT id, CDialog& d) {
            // The progress a save or a read shows asks nothing.
            if (id == kReadingProgress || questions.Expects(d)) return;
            ADD_FAILURE() << "dialog " << id << " opened: " << RealQuestions::Text(d.GetWidget());
            d.EndDialog(IDCANCEL);
        });
    }
    RealQuestions questions{keys};
};

// A delete given in the second window, by its key or the menu, its question answered by Enter
// or a click on OK: the window stays active with the keys in the value that has them then, and
// what is typed there (End, Q) and Ctrl+S go to it.
struct DeleteCase {
    const char* name;
    const char* question;
    int item;             // the value clicked
    const char* typed;    // typed at its end before the delete
    unsigned long key;    // the delete's key (with Ctrl), or 0
    unsigned long menu;   // its letter in the カード menu, or 0
    bool mouse;           // OK clicked, not Enter
    int focused;          // the value that has the keys afterwards
    const char* file;
};

void PrintTo(const DeleteCase& c, std::ostream* os) { *os << c.name; }

class DeleteInTheSecondWindow : public RealQuestionsInTwoWindows,
                                public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteInTheSecondWindow, LeavesItActiveWithTheKeysInItsValue) {
    const DeleteCase& c = GetParam();
    ASSERT_TRUE(StartTwo());
    ClickValue(second, c.item);
    keys.Press(XK_End);
    keys.Type(c.typed);
    if (c.mouse)
        questions.Click(c.question, "OK");
    else
        questions.Press(c.question, XK_Return);
    if (c.menu) {
        Menu(XK_c, c.menu);
    } else {
        keys.Press(c.key, XKeyboard::kCtrl);
        keys.WaitIdle();
    }
    EXPECT_EQ(questions.Seen(), std::vector<std::string>{c.question});
    EXPECT_EQ(Main()->MDIGetActive(), second);
    EXPECT_EQ(Focused(second), c.focused);
    keys.Press(XK_End);
    keys.Type("Q");
    keys.Press(XK_s, XKeyboard::kCtrl);
    keys.WaitIdle();
    EXPECT_EQ(Saved(), c.file);
    EXPECT_EQ(Stale(first), "");
}

constexpr const char* kCardQuestion = "カードを削除します";
constexpr const char* kCardsLeft = "name,zip,addr,tel\r\nB,980,SendaiQ,022\r\n";
constexpr const char* kItemQuestion = "zipを削除します。よろしいですか？";
constexpr const char* kItemsLeft = "name,addr,tel\r\nA,SapporoQ,011\r\nB,Sendai,022\r\n";

INSTANTIATE_TEST_SUITE_P(
    RealQuestions, DeleteInTheSecondWindow,
    ::testing::Values(
        // カードの削除: the next card, the same value.
        DeleteCase{"CardByKeyAndEnter", kCardQuestion, kAddr, "X", XK_Delete, 0, false, kAddr, kCardsLeft},
        DeleteCase{"CardByKeyAndClick", kCardQuestion, kAddr, "X", XK_Delete, 0, true, kAddr, kCardsLeft},
        DeleteCase{"CardByMenuAndEnter", kCardQuestion, kAddr, "X", 0, XK_f, false, kAddr, kCardsLeft},
        DeleteCase{"CardByMenuAndClick", kCardQuestion, kAddr, "X", 0, XK_f, true, kAddr, kCardsLeft},
        // 項目の削除 of zip: the item after it, addr, in its place.
        DeleteCase{"ItemByMenuAndEnter", kItemQuestion, kZip, "", 0, XK_r, false, 1, kItemsLeft},
        DeleteCase{"ItemByMenuAndClick", kItemQuestion, kZip, "", 0, XK_r, true, 1, kItemsLeft}),
    [](const ::testing::TestParamInfo<DeleteCase>& info) { return std::string(info.param.name); });

constexpr const char* kOtherFile = "item\r\nother\r\n";

// Two card files side by side, the second one opened last and active.
class RealQuestionsInTwoFiles : public RealQuestionsInTwoWindows {
protected:
    bool StartTwoFiles() {
        saved = files + "/cards.csv";
        other = files + "/other.csv";
        if (!StartActive(WriteFile("other.csv", kOtherFile))) return false;
        if (!app->OpenDocumentFile(WriteFile("cards.csv", kFile))) return false;
        keys.WaitIdle();
        Menu(XK_w, XK_i);  // 左右に並べて表示
        const std::vector<CMDIChildWnd*> children = Children();
        if (children.size() != 2) return false;
        first = children[0];
        second = children[1];
        return Main()->MDIGetActive() == second && FormOf(second);
    }
    std::string other;
};

// A picture pasted into a text value of the second file: the question answered OK by Enter or a
// click, the save dialog closed by a name typed alone (the picture saved beside the card file)
// or cancelled. The second file's window stays active with the keyboard in its form: the keys
// that follow go there, Ctrl+S saves that file.
struct PictureCase {
    const char* name;
    bool mouse;
    bool save;
};

void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }

class PictureInTheSecondFile : public RealQuestionsInTwoFiles,
                               public ::testing::WithParamInterface<PictureCase> {};

TEST_P(PictureInTheSecondFile, LeavesItsWindowActive) {
    const PictureCase& c = GetParam();
    ASSERT_TRUE(StartTwoFiles());
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QGuiApplication::clipboard()->setImage(picture);
    const int item = c.save ? 3 : kAddr;
    ClickValue(second, item);
    keys.Press(XK_End);
    keys.Type("X");
    const char* question = "プレビュー項目にしますか";
    if (c.mouse)
        questions.Click(question, "OK");
    else
        questions.Press(question, XK_Return);
    if (c.save)
        questions.Type("画像の保存", "pic.png");
    else
        questions.Press("画像の保存", XK_Escape);
    keys.Press(XK_v, XKeyboard::kCtrl);
    keys.WaitIdle();
    EXPECT_EQ(questions.Pending(), 0u);
    EXPECT_EQ(Main()->MDIGetActive(), second);
    EXPECT_EQ(Focused(second), item);
    if (!c.save) {
        keys.Press(XK_End);
        keys.Type("Q");
    }
    keys.Press(XK_s, XKeyboard::kCtrl);
    keys.WaitIdle();
    const std::string pictureFile = files + "/pic.png";
    EXPECT_EQ(Saved(), c.save ? "name,zip,addr,tel\r\nA,060,Sapporo," + pictureFile + "\r\nB,980,Sendai,022\r\n"
                              : "name,zip,addr,tel\r\nA,060,SapporoXQ,011\r\nB,980,Sendai,022\r\n");
    EXPECT_EQ(Slurp(other), kOtherFile);
    if (c.save) {
        EXPECT_EQ(QImage(QString::fromStdString(pictureFile)).size(), QSize(4, 3));
    }
}

INSTANTIATE_TEST_SUITE_P(RealQuestions, PictureInTheSecondFile,
                         ::testing::Values(PictureCase{"EnterAndSave", false, true},
                                           PictureCase{"ClickAndSave", true, true},
                                           PictureCase{"EnterAndCancel", false, false},
                                           PictureCase{"ClickAndCancel", true, false}),
                         [](const ::testing::TestParamInfo<PictureCase>& info) {
                             return std::string(info.param.name);
                         });

// 集計 run from the second window, its dialog answered by Enter: its result opens in a window
// of its own; when that one is closed (Ctrl+F4, or a click on its close button) the second
// window is active again with the keys in the value they were in.
class AggregateFromTheSecondWindow : public RealQuestionsInTwoWindows,
                                     public ::testing::WithParamInterface<bool> {};

TEST_P(AggregateFromTheSecondWindow, GivesItTheKeysBackWhenItsResultCloses) {
    const bool mouse = GetParam();
    ASSERT_TRUE(StartTwo());
    ClickValue(second, kAddr);
    keys.Press(XK_End);
    keys.Type("X");
    questions.Press("集計", XK_Return);
    Menu(XK_d, XK_p);  // データ › 集計
    ASSERT_EQ(Children().size(), 3u);
    CMDIChildWnd* result = Main()->MDIGetActive();
    ASSERT_TRUE(result != first && result != second);
    if (mouse) {
        mouse::Click(keys, result->GetSubWindow(), mouse::CloseButton(result->GetSubWindow()));
    } else {
        keys.Press(XK_F4, XKeyboard::kCtrl);
        keys.WaitIdle();
    }
    ASSERT_EQ(Children().size(), 2u);
    EXPECT_EQ(Main()->MDIGetActive(), second);
    EXPECT_EQ(Focused(second), kAddr);
    keys.Press(XK_End);
    keys.Type("Q");
    keys.Press(XK_s, XKeyboard::kCtrl);
    keys.WaitIdle();
    EXPECT_EQ(Saved(), "name,zip,addr,tel\r\nA,060,SapporoXQ,011\r\nB,980,Sendai,022\r\n");
}

INSTANTIATE_TEST_SUITE_P(RealQuestions, AggregateFromTheSecondWindow, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "ClosedByClick" : "ClosedByKey");
                         });

// The second file, changed, closed by Ctrl+F4: its question answered by keys or a click. Saved
// or not, once it has gone the first file's window is active with the keys in its value; a
// cancel leaves the second file open and active, the keys where they were.
struct CloseCase {
    const char* name;
    unsigned long key;   // the answer's key, or 0
    const char* button;  // else the button clicked
    bool closes;
    const char* file;    // the second file on disk afterwards
};

void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class CloseTheSecondFile : public RealQuestionsInTwoFiles,
                           public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseTheSecondFile, LeavesTheKeysWhereTheyWere) {
    const CloseCase& c = GetParam();
    ASSERT_TRUE(StartTwoFiles());
    ClickValue(first, 0);
    keys.Press(XK_End);
    ClickValue(second, kAddr);
    keys.Press(XK_End);
    keys.Type("X");
    const char* question = "cards.csv への変更を保存しますか?";
    if (c.key)
        questions.Press(question, c.key);
    else
        questions.Click(question, c.button);
    keys.Press(XK_F4, XKeyboard::kCtrl);
    keys.WaitIdle();
    EXPECT_EQ(questions.Seen(), std::vector<std::string>{question});
    EXPECT_EQ(Slurp(saved), c.file);
    if (c.closes) {
        ASSERT_EQ(Children().size(), 1u);
        EXPECT_EQ(Main()->MDIGetActive(), first);
        EXPECT_EQ(Focused(first), 0);
        keys.Type("Q");
        keys.Press(XK_s, XKeyboard::kCtrl);
        keys.WaitIdle();
        EXPECT_EQ(Slurp(other), "item\r\notherQ\r\n");
    } else {
        ASSERT_EQ(Children().size(), 2u);
        EXPECT_EQ(Main()->MDIGetActive(), second);
        EXPECT_EQ(Focused(second), kAddr);
        keys.Type("Q");
        keys.Press(XK_s, XKeyboard::kCtrl);
        keys.WaitIdle();
        EXPECT_EQ(Slurp(saved), "name,zip,addr,tel\r\nA,060,SapporoXQ,011\r\nB,980,Sendai,022\r\n");
        EXPECT_EQ(Slurp(other), kOtherFile);
    }
}

constexpr const char* kTyped = "name,zip,addr,tel\r\nA,060,SapporoX,011\r\nB,980,Sendai,022\r\n";

INSTANTIATE_TEST_SUITE_P(
    RealQuestions, CloseTheSecondFile,
    ::testing::Values(CloseCase{"SavedByEnter", XK_Return, nullptr, true, kTyped},
                      CloseCase{"SavedByClick", 0, "はい", true, kTyped},
                      CloseCase{"NotSavedByKey", XK_n, nullptr, true, kFile},
                      CloseCase{"NotSavedByClick", 0, "いいえ", true, kFile},
                      CloseCase{"CancelledByEscape", XK_Escape, nullptr, false, kFile},
                      CloseCase{"CancelledByClick", 0, "キャンセル", false, kFile}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

}  // namespace two_windows
