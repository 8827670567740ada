// An Alt+letter that is no menu's letter types nothing, in every edit of the program (a card
// value, a list cell's editor, a dialog's field), with keys sent through the X server; the menus
// still open by their letters.
#include <X11/keysym.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include "Codec932.h"
#include "CommandIds.h"
#include "Dialog.h"
#include "MyCug.h"
#include "ProfileStore.h"
#include "QueltDoc.h"
#include "QueltFrame.h"
#include "QueltGridView.h"
#include "QueltView.h"
#include "ShellFixture.h"
#include "UGGrid.h"
#include "XKeyboard.h"
#include "XShell.h"

namespace {

class AltLetters : public XShell {
protected:
    // The program on a card file, as its own main loop runs it, the main window active; the
    // card form.
    CQueltView* StartCards(const std::string& bytes = "name,note\r\nabc,x\r\n") {
        saved = files + "/cards.csv";
        return StartActive(WriteFile("cards.csv", bytes)) ? CardFormOf(0) : nullptr;
    }
    // Typed where the focus is: a letter, Alt with each of the letters (none a letter of the
    // menus or of the window's controls), and another letter.
    void TypeWithAltLetters(std::initializer_list<unsigned long> letters = {XK_q, XK_z, XK_j}) {
        keys.Type("d");
        for (unsigned long letter : letters) keys.Press(letter, XKeyboard::kAlt);
        keys.Type("e");
        keys.WaitIdle();
    }
    // Alt+E opens the Edit menu; Escape closes it and leaves the menu bar.
    void EditMenuOpensByItsLetter() {
        keys.Press(XK_e, XKeyboard::kAlt);
        keys.WaitIdle();
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr) << "Alt+E opened no menu";
        EXPECT_NE(menu->title().indexOf(QStringLiteral("(&E)")), -1) << menu->title().toStdString();
        keys.Press(XK_Escape);
        keys.Press(XK_Escape);
        keys.WaitIdle();
    }
};

// In an ordinary value and in one longer than the toolkit's edits lay out (the large edit's).
TEST_F(AltLetters, TypeNothingInACardValue) {
    const std::string large(40'000, 'a');
    CQueltView* form = StartCards("name,note\r\nabc," + large + "\r\n");
    ASSERT_NE(form, nullptr);
    for (int item : {0, 1}) {
        form->FocusItem(item);
        keys.Press(XK_End);
        TypeWithAltLetters();
    }
    EXPECT_EQ(Text(form->m_pValues[0]), "abcde");
    // End goes to the end of the large edit's row on screen: "de" lands inside the value.
    const std::string note = Text(form->m_pValues[1]);
    EXPECT_EQ(note.size(), large.size() + 2);
    EXPECT_EQ(note.find_first_not_of('a'), note.find("de"));
    EXPECT_EQ(note.find_first_of("qzj"), std::string::npos);
    EditMenuOpensByItsLetter();
    keys.Press(XK_s, XKeyboard::kCtrl);
    keys.WaitIdle();
    EXPECT_TRUE(Slurp(saved) == "name,note\r\nabcde," + note + "\r\n");
}

TEST_F(AltLetters, TypeNothingInAListCell) {
    ASSERT_NE(StartCards(), nullptr);
    Main()->SendMessage(WM_COMMAND, ID_VIEW_LIST, 0);
    keys.WaitIdle();
    auto* view = dynamic_cast<CQueltGridView*>(ActiveDoc()->FindGridView());
    ASSERT_NE(view, nullptr);
    view->m_grid.MoveToCell(0, 0);
    view->m_grid.m_cellArea->SetFocus();
    keys.Press(XK_F2);
    keys.Press(XK_End);
    keys.WaitIdle();
    ASSERT_TRUE(view->m_grid.IsEditing());
    TypeWithAltLetters();
    ASSERT_NE(view->m_grid.m_editWindow, nullptr);
    EXPECT_EQ(Text(view->m_grid.m_editWindow), "abcde");
    keys.Press(XK_Return);
    keys.WaitIdle();
    EditMenuOpensByItsLetter();
    keys.Press(XK_s, XKeyboard::kCtrl);
    keys.WaitIdle();
    EXPECT_EQ(Slurp(saved), "name,note\r\nabcde,x\r\n");
}

TEST_F(AltLetters, TypeNothingInADialogsField) {
    CQueltView* form = StartCards();
    ASSERT_NE(form, nullptr);
    form->FocusItem(0);
    keys.WaitIdle();
    std::string field;
    bool opened = false;
    // The search dialog is modal: what is typed into it is typed from inside.
    platform_testing::SetDialogObserver([&](UINT, CDialog& d) {
        opened = true;
        d.GetWidget()->activateWindow();
        keys.WaitIdle();
        if (!QTest::qWaitForWindowActive(d.GetWidget())) {
            ADD_FAILURE() << "the dialog did not become active";
        } else {
            // Z and J are letters of its own controls.
            TypeWithAltLetters({XK_q, XK_x, XK_k});
            // The search text's field: an editable combo box, which passes its keys to its edit.
            QWidget* focus = QApplication::focusWidget();
            if (auto* combo = qobject_cast<QComboBox*>(focus); combo && combo->isEditable())
                field = combo->currentText().toStdString();
            else if (auto* edit = qobject_cast<QLineEdit*>(focus))
                field = edit->text().toStdString();
            else
                ADD_FAILURE() << "the focus is on no field";
        }
        d.EndDialog(IDCANCEL);
    });
    keys.Press(XK_f, XKeyboard::kCtrl);
    keys.WaitIdle();
    ASSERT_TRUE(opened);
    EXPECT_EQ(field, "de");
    // The card is as it was, and the menus open by their letters.
    EXPECT_EQ(Text(form->m_pValues[0]), "abc");
    EditMenuOpensByItsLetter();
}

}  // namespace
