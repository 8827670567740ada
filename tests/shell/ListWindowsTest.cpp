// The list and the document windows as a user meets them in the running program: typing into
// list cells, the columns of a newly opened file and the widths set in it, cascaded windows,
// large card numbers, the item list pane, edits shown in the other views, drop lists.
#include "ShellFixture.h"

#include <algorithm>

#include <QApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include "ClientDC.h"
#include "Codec932.h"
#include "CommandIds.h"
#include "Font.h"
#include "MDIChildWnd.h"
#include "MyCug.h"
#include "ProfileStore.h"
#include "QueltData.h"
#include "ItemListView.h"
#include "QueltDoc.h"
#include "QueltGridView.h"
#include "QueltView.h"
#include "StandardIds.h"
#include "StatusBar.h"
#include "UGCellType.h"
#include "UGDropListType.h"
#include "UGEdit.h"
#include "UGGrid.h"
#include "UGTopHdg.h"

namespace {

class ListWindows : public Shell {
protected:
    // Starts the program on the file and shows it as a list; the list view.
    CQueltGridView* StartList(const CString& path) {
        if (!Start({path})) return nullptr;
        Main()->SendMessage(WM_COMMAND, ID_VIEW_LIST, 0);
        QApplication::processEvents();
        CQueltDoc* doc = ActiveDoc();
        return doc ? dynamic_cast<CQueltGridView*>(doc->FindGridView()) : nullptr;
    }
    static QWidget* Focus() { return QApplication::focusWidget(); }
    // The cell becomes current and the grid takes the keys.
    void FocusCell(MyCug& grid, int column, int row) {
        grid.MoveToCell(column, row);
        grid.m_cellArea->SetFocus();
        Idle();
    }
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
    FocusCell(grid, 1, 0);
    Type("Hanako");
    Key(Qt::Key_Return);
    EXPECT_EQ("Hanako", Value(view, 1, 0));

    // Text committed by the input method, whole characters at a time.
    Key(Qt::Key_Escape);  // the next cell's edit, opened by Enter, is left
    FocusCell(grid, 1, 1);
    Commit("石川");
    Type(" ");
    Commit("華子");
    Key(Qt::Key_Return);
    EXPECT_EQ("石川 華子", Value(view, 1, 1));

    // F2 opens the editor with the cell's text selected; typing replaces it.
    Key(Qt::Key_Escape);
    FocusCell(grid, 2, 0);
    Key(Qt::Key_F2);
    ASSERT_TRUE(grid.IsEditing());
    Type("Taro");
    Key(Qt::Key_Return);
    EXPECT_EQ("Taro", Value(view, 2, 0));

    // So does a double click on a cell.
    Key(Qt::Key_Escape);
    FocusCell(grid, 0, 2);
    int column = 0, row = 2;
    CRect cell;
    grid.JoinedRect(&column, &row, &cell);
    const CPoint centre = cell.CenterPoint();
    QTest::mouseDClick(grid.m_cellArea->GetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(centre.x, centre.y));
    Idle();
    ASSERT_TRUE(grid.IsEditing());
    Type("Jiro");
    Key(Qt::Key_Return);
    EXPECT_EQ("Jiro", Value(view, 0, 2));
}


TEST_F(ListWindows, AFileOpensWithItsColumnsFittedAndKeepsTheWidthsSetInIt) {
    const CString path = Sample();
    CQueltGridView* view = StartList(path);
    ASSERT_NE(view, nullptr);
    MyCug& grid = view->m_grid;
    const int items = grid.ColumnCount();
    std::vector<int> opened;
    for (int c = 0; c < items; ++c) opened.push_back(grid.ColumnWidthOf(c));
    // Each column as wide as its widest text, heading included, as a new fit finds it now.
    grid.FitColumnsToText(0, items - 1, grid.RowCount(), 1);
    for (int c = 0; c < items; ++c) {
        EXPECT_EQ(opened[static_cast<size_t>(c)], grid.ColumnWidthOf(c)) << "column " << c;
        EXPECT_GT(opened[static_cast<size_t>(c)], 20) << "column " << c;
    }

    // The user drags the right edge of column 1 40 pixels further.
    CWnd* heading = grid.m_topHeading;
    const int edge = opened[0] + opened[1];
    heading->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(edge, 5));
    heading->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(edge, 5));
    heading->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(edge + 40, 5));
    heading->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(edge + 40, 5));
    ASSERT_EQ(opened[1] + 40, grid.ColumnWidthOf(1));
    CQueltDoc* doc = view->GetDocument();
    EXPECT_TRUE(doc->IsModified());

    // Saved, closed and opened again: the width set comes back, the others are fitted again.
    Main()->SendMessage(WM_COMMAND, ID_FILE_SAVE, 0);
    ASSERT_FALSE(doc->IsModified());
    for (CMDIChildWnd* child : Children()) child->SendMessage(WM_CLOSE);
    QApplication::processEvents();
    ASSERT_TRUE(Children().empty());
    ASSERT_NE(app->OpenDocumentFile(path), nullptr);
    Main()->SendMessage(WM_COMMAND, ID_VIEW_LIST, 0);
    view = dynamic_cast<CQueltGridView*>(ActiveDoc()->FindGridView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(opened[1] + 40, view->m_grid.ColumnWidthOf(1));
    EXPECT_EQ(opened[0], view->m_grid.ColumnWidthOf(0));
}

TEST_F(ListWindows, ColumnsTooManyToMeasureAreNeverNarrowerThanTheirHeadings) {
    GetProfileStore().WriteProfileInt("System", "ListAutoWidthCell", 2);
    CQueltGridView* view = StartList(WriteFile(
        "long.csv", CStringFromUtf8("とても長い項目の名前です,No\r\nx,1\r\ny,2\r\n").ToStdString()));
    ASSERT_NE(view, nullptr);
    MyCug& grid = view->m_grid;
    const int opened[2] = {grid.ColumnWidthOf(0), grid.ColumnWidthOf(1)};
    grid.FitColumnsToText(0, 1, 1, 1);  // the headings alone
    EXPECT_EQ(grid.ColumnWidthOf(0), opened[0]) << "as wide as its heading";
    EXPECT_GT(opened[0], 75);
    EXPECT_EQ(75, opened[1]) << "a short heading keeps the standard width";
}


TEST_F(ListWindows, CascadeGivesEachWindowTheUsualSizeWithItsTitleBarShowing) {
    // A card window opened maximised and a list window of the same document.
    ASSERT_NE(StartList(Sample()), nullptr);
    ASSERT_EQ(Children().size(), 2u);
    Main()->SendMessage(WM_COMMAND, ID_WINDOW_CASCADE, 0);
    const QRect room = Main()->GetMdiArea()->viewport()->rect();
    std::vector<QRect> places;
    for (CMDIChildWnd* child : Children()) {
        EXPECT_FALSE(child->IsMaximized());
        places.push_back(child->GetSubWindow()->geometry());
    }
    for (const QRect& place : places) {
        EXPECT_TRUE(room.contains(place));
        EXPECT_GE(place.width(), room.width() / 2);
        EXPECT_GE(place.height(), room.height() / 2);
    }
    // One behind the other, the second stepped down and right by a title bar.
    const QPoint step = places[1].topLeft() - places[0].topLeft();
    EXPECT_EQ(std::abs(step.x()), std::abs(step.y()));
    EXPECT_GE(std::abs(step.y()), 10);
}


TEST_F(ListWindows, SixDigitCardNumbersShowWholeInTheRowHeadingAndTheCounter) {
    std::string text = "n\r\n";
    for (int i = 1; i <= 100000; ++i) text += std::to_string(i) + "\r\n";
    CQueltGridView* view = StartList(WriteFile("many.csv", text));
    ASSERT_NE(view, nullptr);
    MyCug& grid = view->m_grid;
    ASSERT_EQ(grid.RowCount(), 100000);

    // The widest heading the file can show: a marked last card.
    CUGCell widest;
    widest.SetText(CStringFromUtf8("●100000"));
    SIZE size{0, 0};
    CDC* dc = grid.GetDC();
    grid.CellTypeByIndex(UG_CT_NORMAL)->MeasureCell(dc, &size, &widest);
    grid.ReleaseDC(dc);
    EXPECT_GE(grid.SideHeadingWidth(), size.cx);

    // The counter at the last card.
    view->GetDocument()->MoveToCard(99999);
    view->GetDocument()->ShowCardCounter();
    CStatusBar& bar = Main()->m_wndStatusBar;
    EXPECT_EQ(bar.GetPaneText(1), "100000/100000");
    UINT id = 0, style = 0;
    int width = 0;
    bar.GetPaneInfo(1, id, style, width);
    CClientDC barDc(&bar);
    barDc.SelectObject(bar.GetFont());
    EXPECT_GE(width, barDc.GetTextExtent(bar.GetPaneText(1)).cx);
}

TEST_F(ListWindows, TheItemListPaneKeepsItsRowsInsideItsWidth) {
    ASSERT_TRUE(Start({Sample("a-rather-long-name-for-an-address-book.qcsv")}));
    auto* pane = dynamic_cast<CItemListView*>(ActiveDoc()->FindItemListView());
    ASSERT_NE(pane, nullptr);
    // The rows of the list, below the item combo box, less the highlighted caret row.
    CItemListBox& list = pane->GetList();
    CRect rows, caret;
    list.GetWindowRect(&rows);
    pane->ScreenToClient(&rows);
    ASSERT_GT(rows.bottom, rows.top);
    list.GetItemRect(list.GetCaretIndex(), &caret);
    list.ClientToScreen(&caret);
    pane->ScreenToClient(&caret);
    const QImage image = pane->GetWidget()->grab().toImage();
    ASSERT_GT(image.width(), 20);
    // Nothing is drawn in the last pixels before the right edge: no text runs into it.
    int dark = 0;
    for (int y = std::max(0, static_cast<int>(rows.top)); y < image.height(); ++y) {
        if (y >= caret.top && y < caret.bottom) continue;
        for (int x = image.width() - 3; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) ++dark;
    }
    EXPECT_EQ(dark, 0);
}


TEST_F(ListWindows, TypingIntoTheItemThePaneShowsUpdatesItsRowAtEveryKey) {
    ASSERT_TRUE(Start({Sample()}));
    CQueltDoc* doc = ActiveDoc();
    auto* pane = dynamic_cast<CItemListView*>(doc->FindItemListView());
    auto* form = dynamic_cast<CQueltView*>(doc->FindCardView());
    ASSERT_NE(pane, nullptr);
    ASSERT_NE(form, nullptr);
    // The pane shows the postal codes; the user types at the end of the first card's.
    constexpr int kPostal = 2;
    CItemComboBox& combo = pane->GetCombo();
    combo.SetCurSel(kPostal);
    pane->SendMessage(WM_COMMAND, MAKEWPARAM(CItemListView::kComboId, CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(combo.m_hWnd));
    ASSERT_EQ(pane->GetChosenItem(), kPostal);
    CEdit* edit = form->GetEditControl(kPostal);
    ASSERT_NE(edit, nullptr);
    edit->SetFocus();
    QApplication::processEvents();
    CItemListBox& list = pane->GetList();
    CRect row;
    list.GetItemRect(0, &row);
    const auto rowImage = [&] {
        QApplication::processEvents();
        return list.GetWidget()->grab().toImage().copy(row.left, row.top, row.Width(), row.Height());
    };
    QImage before = rowImage();
    std::string typed = "060-0001";
    const auto type = [&](const std::string& keys) {
        QTest::keyClick(edit->GetWidget(), Qt::Key_End);
        for (char key : keys) {
            QTest::keyClick(edit->GetWidget(), key);
            typed += key;
            EXPECT_EQ(CStringToUtf8(doc->m_data.CardAt(0)->GetValue(kPostal)), typed);
            const QImage now = rowImage();
            EXPECT_NE(now, before) << typed;
            before = now;
        }
    };
    type("-23");
    // Back in the control after the list had the focus, the rows follow again.
    list.SetFocus();
    QApplication::processEvents();
    edit->SetFocus();
    QApplication::processEvents();
    type("4");
}

TEST_F(ListWindows, AValueEditedInOneViewShowsInTheOthersWhenTheEditEnds) {
    // The card form and the list of one document, and a second card window of it.
    CQueltGridView* list = StartList(Sample());
    ASSERT_NE(list, nullptr);
    CQueltDoc* doc = list->GetDocument();
    auto* form = dynamic_cast<CQueltView*>(doc->FindCardView());
    ASSERT_NE(form, nullptr);
    Main()->SendMessage(WM_COMMAND, ID_WINDOW_NEW, 0);
    CQueltView* second = nullptr;
    for (POSITION pos = doc->GetFirstViewPosition(); pos;)
        if (auto* v = dynamic_cast<CQueltView*>(doc->GetNextView(pos)); v && v != form) second = v;
    ASSERT_NE(second, nullptr);
    auto shown = [](CQueltView* v, int item) {
        CString text;
        v->GetEditControl(item)->GetWindowText(text);
        return CStringToUtf8(text);
    };
    const int row = doc->ActiveCardIndex();

    // Typed into the card form; the edit ends when the focus goes to the list.
    Main()->MDIActivate(form->GetParentFrame());
    form->GetEditControl(1)->SetFocus();
    form->GetEditControl(1)->SetSel(0, -1);
    Idle();
    Type("Hanako");
    Main()->MDIActivate(list->GetParentFrame());
    list->m_grid.m_cellArea->SetFocus();
    Idle();
    EXPECT_EQ("Hanako", Value(list, 1, row));
    const char* cell = list->m_grid.FetchCellText(1, row);
    EXPECT_EQ("Hanako", CStringToUtf8(cell ? CString(cell) : CString()));
    EXPECT_EQ("Hanako", shown(second, 1));

    // Typed into a list cell; Enter ends the edit.
    FocusCell(list->m_grid, 2, row);
    Type("Taro");
    Key(Qt::Key_Return);
    Key(Qt::Key_Escape);  // the next cell's edit, opened by Enter, is left
    EXPECT_EQ("Taro", shown(form, 2));
    EXPECT_EQ("Taro", shown(second, 2));
}


TEST_F(ListWindows, ADropListOpensOnTheCellsChoiceAndStoresTheOnePicked) {
    // A choice item (A to D) and a check box item, from a settings file beside the cards.
    WriteFile("choice.qcj",
              "{\"prop\": {\"IsFirstLineItem\": 1, \"RowHeight\": 40, \"ItemProps\": ["
              "{\"IsProperty\": 1, \"Type\": 0},"
              "{\"IsProperty\": 1, \"Type\": 1, \"OptionArray\": [\"A\", \"B\", \"C\", \"D\"]},"
              "{\"IsProperty\": 1, \"Type\": 4, \"CheckText\": \"ok\"}]}}");
    CQueltGridView* view = StartList(WriteFile("choice.csv", "name,kind,done\r\nx,B,1\r\ny,C,0\r\n"));
    ASSERT_NE(view, nullptr);
    MyCug& grid = view->m_grid;
    auto* type = static_cast<CUGDropListType*>(grid.CellTypeByIndex(UG_CT_DROPLIST));

    // A press on the cell's button opens the list; its release there, which the list holding
    // the mouse hears, picks nothing.
    grid.MoveToCell(1, 0);
    int column = 1, row = 0;
    CRect cell;
    grid.JoinedRect(&column, &row, &cell);
    const CPoint button(cell.right - 4, cell.top + 4);
    grid.m_cellArea->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(button.x, button.y));
    QApplication::processEvents();
    ASSERT_TRUE(type->m_listBox.m_open);
    EXPECT_EQ(type->m_listBox.GetCurSel(), 1) << "on B, the cell's choice";
    CRect list;
    type->m_listBox.GetWindowRect(&list);
    grid.m_cellArea->ScreenToClient(&list);
    const CPoint release(button.x - list.left, button.y - list.top);
    type->m_listBox.SendMessage(WM_LBUTTONUP, 0,
                                MAKELPARAM(static_cast<WORD>(release.x), static_cast<WORD>(release.y)));
    QApplication::processEvents();
    ASSERT_TRUE(type->m_listBox.m_open);
    EXPECT_EQ("B", Value(view, 1, 0));

    // Down to C and Enter: C is the card's value.
    QTest::keyClick(type->m_listBox.GetWidget(), Qt::Key_Down);
    QTest::keyClick(type->m_listBox.GetWidget(), Qt::Key_Return);
    Idle();
    EXPECT_FALSE(type->m_listBox.m_open);
    EXPECT_EQ("C", Value(view, 1, 0));
    EXPECT_EQ("C", CStringToUtf8(grid.FetchCellText(1, 0)));
    EXPECT_TRUE(view->GetDocument()->IsModified());
}

}  // namespace
