// The list and the document windows as a user meets them in the running program: typing into
// list cells, the columns of a newly opened file, the windows' places and captions.
#include "ShellFixture.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QTest>

#include "Codec932.h"
#include "MDIChildWnd.h"
#include "MyCug.h"
#include "QueltData.h"
#include "QueltDoc.h"
#include "QueltGridView.h"
#include "UGEdit.h"
#include "UGGrid.h"

namespace {

class ListWindows : public Shell {
protected:
    // Starts the program on the file and shows it as a list; the list view.
    CQueltGridView* StartList(const CString& path) {
        if (!Start({path})) return nullptr;
        Main()->SendMessage(WM_COMMAND, 32783, 0);
        QApplication::processEvents();
        CQueltDoc* doc = ActiveDoc();
        return doc ? dynamic_cast<CQueltGridView*>(doc->FindGridView()) : nullptr;
    }
    static QWidget* Focus() { return QApplication::focusWidget(); }
    // The program's idle work, as its event loop runs it before it waits for the next event.
    void Idle() {
        QApplication::processEvents();
        LONG count = 0;
        while (app->OnIdle(count++)) {
        }
    }
    // Each key goes where the focus is at that moment, as the keyboard sends it.
    void Type(const char* latin) {
        for (const char* p = latin; *p; ++p) {
            QWidget* target = Focus();
            ASSERT_NE(target, nullptr);
            QTest::keyClick(target, *p);
            Idle();
        }
    }
    void Key(Qt::Key key) {
        QWidget* target = Focus();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, key);
        Idle();
    }
    // Text the input method commits, as whole characters.
    void Commit(const char* utf8) {
        QWidget* target = Focus();
        ASSERT_NE(target, nullptr);
        QInputMethodEvent event;
        event.setCommitString(QString::fromUtf8(utf8));
        QApplication::sendEvent(target, &event);
        Idle();
    }
    static std::string Value(CQueltGridView* view, int item, int row) {
        return CStringToUtf8(view->GetDocument()->m_data.CardAt(row)->GetValue(item));
    }
};

TEST_F(ListWindows, WordsTypedIntoACellAreKeptWhole) {
    CQueltGridView* view = StartList(Sample());
    ASSERT_NE(view, nullptr);
    MyCug& grid = view->m_grid;
    ASSERT_GE(grid.ColumnCount(), 3);

    // Typing starts the edit with its first key; the rest of the word follows it.
    grid.MoveToCell(1, 0);
    grid.m_cellArea->SetFocus();
    QApplication::processEvents();
    Type("Hanako");
    Key(Qt::Key_Return);
    EXPECT_EQ("Hanako", Value(view, 1, 0));

    // Text committed by the input method, whole characters at a time.
    grid.MoveToCell(1, 1);
    grid.m_cellArea->SetFocus();
    QApplication::processEvents();
    Commit("石川");
    Type(" ");
    Commit("華子");
    Key(Qt::Key_Return);
    EXPECT_EQ("石川 華子", Value(view, 1, 1));

    // F2 opens the editor with the cell's text selected; typing replaces it.
    grid.MoveToCell(2, 0);
    grid.m_cellArea->SetFocus();
    QApplication::processEvents();
    Key(Qt::Key_F2);
    ASSERT_TRUE(grid.IsEditing());
    Type("Taro");
    Key(Qt::Key_Return);
    EXPECT_EQ("Taro", Value(view, 2, 0));
}

}  // namespace
