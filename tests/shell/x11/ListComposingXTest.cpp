// A word the input method still holds in a list cell, and a tool-bar button or a menu command
// clicked with the mouse through the X server: the toolkit's own handling of the click (the menu
// bar taking the keyboard, the popup, the focus coming back) is what the open edit meets. The
// pre-edit is the tests' own, sent to the cell's editor as the desktop's input method sends it
// (the private display's input method, off, leaves the keys as they are).
#include <X11/keysym.h>

#include <QAction>
#include <QApplication>
#include <QInputMethodEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>
#include <functional>

#include "Codec932.h"
#include "CommandIds.h"
#include "Dialog.h"
#include "MouseClicks.h"
#include "MyCug.h"
#include "ProfileStore.h"
#include "QueltDoc.h"
#include "QueltGridView.h"
#include "ShellFixture.h"
#include "ToolButtons.h"
#include "UGGrid.h"
#include "XKeyboard.h"
#include "XShell.h"

namespace {

class ListComposingX : public XShell {
public:
    // A shown tool-bar button, clicked.
    void ClickToolBar(UINT id) {
        QToolButton* button = ShownToolButton(Main(), id);
        ASSERT_NE(button, nullptr) << "no button shown for " << id;
        Click(button, button->rect().center());
    }
    // A menu of the menu bar opened with the mouse, and one of its commands clicked.
    void ClickMenu(const char* title, const char* command) {
        EXPECT_TRUE(mouse::ClickMenu(keys, Main()->GetMainWindowWidget()->findChild<QMenuBar*>(), title, command))
            << title << " › " << command;
    }
    CQueltDoc* Doc() const { return ActiveDoc(); }

protected:
    void Click(QWidget* w, const QPoint& at) { mouse::Click(keys, w, at); }
};

struct XCase {
    const char* name;
    std::function<void(ListComposingX&)> end;
    bool saves;  // the end is a save; else the test saves after it
};
void PrintTo(const XCase& c, std::ostream* os) { *os << c.name; }

class ListComposingXEnds : public ListComposingX, public ::testing::WithParamInterface<XCase> {};

TEST_P(ListComposingXEnds, TheWordGoesIntoTheCellAndTheFile) {
    const std::string name = "cards.csv";
    // Without a line end after the last card, which a save writes: the file shows a save ran.
    const CString path = WriteFile(name, "name,note\r\nxyz,1\r\nabc,2");
    ASSERT_TRUE(Start({path}));
    app->StartIdleProcessing();
    QWidget* main = Main()->GetWidget();
    main->resize(1400, 900);
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    Main()->SendMessage(WM_COMMAND, ID_VIEW_LIST, 0);
    keys.WaitIdle();
    auto* view = dynamic_cast<CQueltGridView*>(ActiveDoc()->FindGridView());
    ASSERT_NE(view, nullptr);
    MyCug& grid = view->m_grid;
    grid.MoveToCell(0, 0);
    grid.m_cellArea->SetFocus();
    keys.WaitIdle();
    keys.Press(XK_F2);
    keys.Press(XK_End);
    keys.WaitIdle();
    ASSERT_TRUE(grid.IsEditing());
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    const QString preedit = QString::fromUtf8("にほん");
    QInputMethodEvent composing(
        preedit, {QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, static_cast<int>(preedit.size()), 1)});
    QApplication::sendEvent(editor, &composing);
    keys.WaitIdle();

    GetParam().end(*this);
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(CStringToUtf8(ActiveDoc()->m_data.CardAt(0)->GetValue(0)), "xyzにほん");
    if (!GetParam().saves) Main()->SendMessage(WM_COMMAND, ID_FILE_SAVE, 0);
    EXPECT_EQ(Slurp(files + "/" + name), "name,note\r\nxyz\x82\xC9\x82\xD9\x82\xF1,1\r\nabc,2\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    ListComposingX, ListComposingXEnds,
    ::testing::Values(XCase{"ToolBarNextCard",
                            [](ListComposingX& t) {
                                t.ClickToolBar(ID_CARD_NEXT);
                                EXPECT_EQ(t.Doc()->m_nCurrentCard, 1);
                            },
                            false},
                      XCase{"ToolBarSave", [](ListComposingX& t) { t.ClickToolBar(ID_FILE_SAVE); }, true},
                      XCase{"SaveFromTheMenu", [](ListComposingX& t) { t.ClickMenu("ファイル", "上書き保存"); },
                            true}),
    [](const ::testing::TestParamInfo<XCase>& info) { return std::string(info.param.name); });

}  // namespace
