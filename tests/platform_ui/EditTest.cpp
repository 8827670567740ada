// Edits: CR LF through the program's interface, the modified flag, UTF-16 positions, text that
// code page 932 cannot hold.
#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTest>

#include "Codec932.h"
#include "ComboBox.h"
#include "Edit.h"
#include "Font.h"
#include "Wnd.h"
#include "WndDefaults.h"

namespace {

class Edits : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(top.CreateEx(0, nullptr, "top", WS_OVERLAPPED | WS_VISIBLE,
                                 CRect(0, 0, 300, 200), nullptr, 0));
        QApplication::setActiveWindow(top.GetWidget());
        ASSERT_TRUE(single.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL,
                                  CRect(0, 0, 200, 24), &top, 6000));
        ASSERT_TRUE(multi.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN,
                                 CRect(0, 30, 200, 120), &top, 6001));
    }
    void TearDown() override { top.DestroyWindow(); }
    CWnd top;
    CEdit single, multi;
};

CString Text(const CWnd& w) {
    CString s;
    w.GetWindowText(s);
    return s;
}

TEST_F(Edits, LineBreaksTravelAsCrLf) {
    const CString value = CStringFromUtf8("一行目\r\n二行目\r\n");
    multi.SetWindowText(value);
    EXPECT_EQ(Text(multi), value);
    EXPECT_EQ(multi.GetWindowTextLength(), value.GetLength());
    EXPECT_EQ(multi.GetLineCount(), 3);
    single.SetWindowText("abc");
    EXPECT_EQ(Text(single), "abc");
}

TEST_F(Edits, TypingSetsTheModifiedFlagAndSetWindowTextClearsIt) {
    single.SetWindowText("x");
    EXPECT_FALSE(single.GetModify());
    single.SetFocus();
    QTest::keyClicks(single.GetWidget(), "yz");
    EXPECT_TRUE(single.GetModify());
    EXPECT_EQ(Text(single), "xyz");
    single.SetWindowText("q");
    EXPECT_FALSE(single.GetModify());

    multi.SetFocus();
    QTest::keyClick(multi.GetWidget(), Qt::Key_A);
    EXPECT_TRUE(multi.GetModify());
    multi.SetModify(FALSE);
    EXPECT_FALSE(multi.GetModify());
}

TEST_F(Edits, PositionsCountUtf16UnitsAndLineBreaksCountTwo) {
    multi.SetWindowText(CStringFromUtf8("あい\r\nう"));
    // あ=0, い=1, the line break 2 and 3, う=4.
    multi.SetSel(4, 5);
    int s = 0, e = 0;
    multi.GetSel(s, e);
    EXPECT_EQ(s, 4);
    EXPECT_EQ(e, 5);
    multi.ReplaceSel("X");
    EXPECT_EQ(Text(multi), CStringFromUtf8("あい\r\nX"));
    EXPECT_EQ(multi.LineIndex(1), 4);
    EXPECT_EQ(multi.LineFromChar(4), 1);

    single.SetWindowText(CStringFromUtf8("日本a"));
    single.SetSel(2, 3);
    single.ReplaceSel(CStringFromUtf8("語"));
    EXPECT_EQ(Text(single), CStringFromUtf8("日本語"));
    EXPECT_TRUE(single.CanUndo());
}

TEST_F(Edits, CharactersCodePage932CannotHoldAreRefusedWithABeep) {
    for (CEdit* edit : {&single, &multi}) {
        edit->SetWindowText("ok");
        edit->SetFocus();
        edit->SetSel(2, 2);
        const int beeps = platform_testing::BeepCount();
        QKeyEvent emoji(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier,
                        QString::fromUtf8("\xF0\x9F\x98\x80"));
        QApplication::sendEvent(edit->GetWidget(), &emoji);
        QInputMethodEvent commit;
        commit.setCommitString(QString::fromUtf8("\xC3\xA9"));  // é
        QApplication::sendEvent(edit->GetWidget(), &commit);
        EXPECT_EQ(Text(*edit), "ok");
        EXPECT_GT(platform_testing::BeepCount(), beeps);
        // Japanese committed through the input method arrives whole.
        QInputMethodEvent jp;
        jp.setCommitString(QString::fromUtf8("漢字"));
        QApplication::sendEvent(edit->GetWidget(), &jp);
        EXPECT_EQ(Text(*edit), CStringFromUtf8("ok漢字"));
    }
}

TEST_F(Edits, TogglingMultiLineRebuildsWithIdTextFontAndPlace) {
    CFont font;
    font.CreatePointFont(120, SJ("ＭＳ ゴシック"));
    single.SetFont(&font);
    single.SetWindowText("keep");
    const HWND before = single.m_hWnd;
    CRect r1;
    single.GetWindowRect(&r1);
    ASSERT_TRUE(single.ModifyStyle(0, ES_MULTILINE));
    EXPECT_NE(single.m_hWnd, before);
    EXPECT_TRUE(single.GetStyle() & ES_MULTILINE);
    EXPECT_EQ(single.GetDlgCtrlID(), 6000);
    EXPECT_EQ(Text(single), "keep");
    EXPECT_EQ(single.GetFont()->m_hObject, font.m_hObject);
    CRect r2;
    single.GetWindowRect(&r2);
    EXPECT_EQ(r1, r2);
    EXPECT_EQ(top.GetDlgItem(6000), &single);
}

TEST_F(Edits, ComboBoxEditChildCanBeSubclassed) {
    CComboBox combo;
    ASSERT_TRUE(
        combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, CRect(0, 130, 200, 300), &top, 6002));
    combo.AddString("one");
    combo.AddString("two");
    EXPECT_EQ(combo.GetCount(), 2);
    EXPECT_EQ(combo.GetCurSel(), -1);
    CWnd* child = combo.GetEditChild();
    ASSERT_NE(child, nullptr);
    CEdit own;
    ASSERT_TRUE(own.SubclassWindow(child->m_hWnd));
    combo.SetWindowText("typed");
    EXPECT_EQ(Text(own), "typed");
    EXPECT_EQ(combo.SetCurSel(1), 1);
    EXPECT_EQ(Text(combo), "two");
    own.UnsubclassWindow();
}

}  // namespace
