// The document's card and item commands with the real card form and list open side by side
// (offscreen): the form's controls and the grid's rows and columns stay in step with the card
// data; and the list's own commands that reach the document: go to a card number (ID_CARD_GO_TO_NUMBER),
// delete items of selected columns (ID_ITEM_DELETE), delete, cut and paste cards (ID_CARD_DELETE, ID_CARD_CUT, ID_CARD_PASTE).
#include <gtest/gtest.h>

#include <QApplication>
#include <string>
#include <vector>

#include "../platform_core/ProfileFixture.h"
#include "CardFormHost.h"
#include "Clipboard.h"
#include "CmdUI.h"
#include "Codec932.h"
#include "CommandIds.h"
#include "CreateContext.h"
#include "Dialog.h"
#include "ListBox.h"
#include "MyCug.h"
#include "QueltDoc.h"
#include "QueltGridView.h"
#include "QueltView.h"
#include "TextSupport.h"
#include "UGGridInfo.h"

namespace {

// A document whose active view the test chooses.
class TwoViewDoc : public CQueltDoc {
public:
    CView* active = nullptr;
    CView* GetActiveView() const override { return active; }
};

class FormHost : public ICardFormHost {
public:
    CardFormSwitches Switches() override { return CardFormSwitches(); }
    int FindKeyCommand(int, int, int, int) override { return 0; }
    CWnd* MainWindow() override { return nullptr; }
};

class DocCommandsInViews : public ProfileFixture {
protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        previousHost = SetCardFormHost(&formHost);
        ASSERT_TRUE(top.CreateEx(0, nullptr, "top", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 1200, 700), nullptr, 0));
        QApplication::setActiveWindow(top.GetWidget());
    }
    void TearDown() override {
        platform_testing::SetDialogObserver(nullptr);
        if (list) list->DestroyWindow();
        if (form) form->DestroyWindow();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete doc;
        top.DestroyWindow();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetCardFormHost(previousHost);
        ProfileFixture::TearDown();
    }
    void Open(const char* utf8) {
        doc = new TwoViewDoc;
        doc->m_bAutoDelete = FALSE;
        ASSERT_TRUE(doc->m_data.LoadFromText(CStringFromUtf8(utf8), FALSE));
        doc->ComputeColumnWidths();
        CCreateContext context;
        context.m_pCurrentDoc = doc;
        form = new CQueltView;
        ASSERT_TRUE(form->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 580, 700), &top, 1, &context));
        form->OnInitialUpdate();
        list = new CQueltGridView;
        ASSERT_TRUE(list->Create(nullptr, "list", WS_CHILD | WS_VISIBLE, CRect(600, 0, 1200, 700), &top, 2, &context));
        list->OnInitialUpdate();
        doc->active = form;
        QApplication::processEvents();
    }
    BOOL Run(UINT id) {
        const BOOL done = doc->OnCmdMsg(id, 0, nullptr, nullptr);
        QApplication::processEvents();
        return done;
    }
    void ListCommand(UINT id) {
        list->SendMessage(WM_COMMAND, id, 0);
        QApplication::processEvents();
    }
    MyCug& grid() { return list->m_grid; }
    // Every view against the card data: the form's labels and the shown card, the grid's
    // headings, rows and cells.
    void ExpectInStep() {
        CQueltData& data = doc->m_data;
        const int items = data.GetItemCount();
        ASSERT_EQ(form->m_nControlCount, items);
        for (int i = 0; i < items; ++i) {
            CString label;
            form->m_pLabels[i]->GetWindowText(label);
            EXPECT_EQ(label, data.m_header.GetValue(i)) << "label " << i;
            CString shown;
            form->GetEditControl(i)->GetWindowText(shown);
            EXPECT_EQ(shown, data.CardAt(doc->ActiveCardIndex())->GetValue(i)) << "value " << i;
        }
        ASSERT_EQ(grid().ColumnCount(), items);
        ASSERT_EQ(grid().RowCount(), data.DisplayCardCount());
        for (int c = 0; c < items; ++c) {
            EXPECT_EQ(CString(grid().FetchCellText(c, -1)), data.m_header.GetValue(c)) << "heading " << c;
            for (int r = 0; r < data.DisplayCardCount(); ++r)
                EXPECT_EQ(CString(grid().FetchCellText(c, r)), data.CardAt(r)->GetValue(c)) << c << "," << r;
        }
    }
    std::string Firsts() {
        std::string out;
        for (int i = 0; i < doc->m_data.DisplayCardCount(); ++i) out += (i ? " " : "") + U(doc->m_data.CardAt(i)->GetValue(0));
        return out;
    }

    CWnd top;
    TwoViewDoc* doc = nullptr;
    CQueltView* form = nullptr;
    CQueltGridView* list = nullptr;
    FormHost formHost;
    ICardFormHost* previousHost = nullptr;
};

const char* const kFile = "name,city,age\nAbe,Tokyo,30\nBaba,Osaka,41\nChiba,Nara,25\n";

TEST_F(DocCommandsInViews, CardsAddedInsertedAndMovedShowInBothViews) {
    Open(kFile);
    doc->m_nCurrentCard = 1;
    ASSERT_TRUE(Run(ID_CARD_ADD));
    EXPECT_EQ(Firsts(), "Abe Baba Chiba ");
    EXPECT_EQ(doc->ActiveCardIndex(), 3);
    EXPECT_EQ(grid().CurrentRow(), 3);
    EXPECT_EQ(grid().CurrentColumn(), 0);
    ExpectInStep();
    doc->m_nCurrentCard = 1;
    ASSERT_TRUE(Run(ID_CARD_INSERT));
    EXPECT_EQ(Firsts(), "Abe  Baba Chiba ");
    ExpectInStep();
    doc->m_nCurrentCard = 2;
    ASSERT_TRUE(Run(ID_CARD_UP));
    EXPECT_EQ(Firsts(), "Abe Baba  Chiba ");
    EXPECT_EQ(grid().CurrentRow(), 1);
    ExpectInStep();
    ASSERT_TRUE(Run(ID_CARD_DUPLICATE));
    EXPECT_EQ(Firsts(), "Abe Baba Baba  Chiba ");
    ExpectInStep();
}

TEST_F(DocCommandsInViews, ItemsAddedDeletedAndMovedShowInBothViews) {
    Open(kFile);
    // The pending edit in the form is written back first.
    form->GetEditControl(1)->SetWindowText("Kyoto");
    form->GetEditControl(1)->SetModify(TRUE);
    platform_testing::SetDialogObserver([](UINT id, CDialog& d) {
        ASSERT_EQ(id, 102u);
        d.SetDlgItemText(104, "mail");
        d.ClickButton(IDOK);
    });
    ASSERT_TRUE(Run(ID_ITEM_ADD));
    EXPECT_EQ(U(doc->m_data.CardAt(0)->GetValue(1)), "Kyoto");
    EXPECT_EQ(doc->m_data.GetItemCount(), 4);
    ExpectInStep();

    // Insert before the list's current column.
    doc->active = list;
    grid().MoveToCell(1, 0);
    ASSERT_TRUE(Run(ID_ITEM_INSERT));
    EXPECT_EQ(U(doc->m_data.m_header.GetValue(1)), "mail");
    ExpectInStep();

    // Move city (now 2) down and up again.
    grid().MoveToCell(2, 0);
    ASSERT_TRUE(Run(ID_ITEM_DOWN));
    EXPECT_EQ(U(doc->m_data.m_header.GetValue(3)), "city");
    EXPECT_EQ(grid().CurrentColumn(), 3);
    EXPECT_TRUE(list->IsEditingInPlace() == FALSE);
    ExpectInStep();

    // Delete the current column's item; its selected column goes with it, no other takes it.
    host.Answer(IDOK);
    ASSERT_TRUE(Run(ID_ITEM_DELETE));
    EXPECT_EQ(doc->m_data.GetItemCount(), 4);
    EXPECT_EQ(grid().CurrentColumn(), 3);
    CUIntArray rows;
    EXPECT_EQ(list->GetSelectedRows(rows), 1);
    int column = -1, row = -1;
    ASSERT_EQ(grid().FirstSelectedCell(&column, &row), 0);
    EXPECT_EQ(column, 3);
    EXPECT_NE(grid().NextSelectedCell(&column, &row), 0);
    ExpectInStep();
}

// Undo of an item command gives every column the width its own item has on opening, whichever
// view undoes it; the list width table (list printing) is measured again too. The columns of
// this file differ in width, so that a width left at its place shows.
TEST_F(DocCommandsInViews, UndoOfAnItemCommandLaysTheColumnsOutAsOnOpening) {
    Open("no,address,tel\n1,1-2-3 Somewhere Street Naka-ku Yokohama,045\n2,Osaka,06\n");
    std::vector<int> opened, printWidths;
    for (int c = 0; c < 3; ++c) {
        opened.push_back(grid().ColumnWidthOf(c));
        printWidths.push_back(doc->GetListPrintWidth(c));
    }
    ASSERT_GT(opened[1], opened[0]);
    ASSERT_GT(opened[1], opened[2]);
    platform_testing::SetDialogObserver([](UINT, CDialog& d) {
        d.SetDlgItemText(104, "a much longer name of a new item");
        d.ClickButton(IDOK);
    });
    const struct {
        const char* name;
        UINT command;
        int column;  // current in the list
    } commands[] = {
        {"insert", ID_ITEM_INSERT, 0},
        {"delete", ID_ITEM_DELETE, 1},
        {"down", ID_ITEM_DOWN, 1},
    };
    for (const bool fromList : {true, false}) {
        for (const auto& c : commands) {
            SCOPED_TRACE(std::string(c.name) + (fromList ? " undone in the list" : " undone in the card form"));
            doc->active = list;
            grid().MoveToCell(c.column, 0);
            if (c.command == ID_ITEM_DELETE) host.Answer(IDOK);  // the question
            ASSERT_TRUE(Run(c.command));
            ASSERT_NE(U(doc->m_data.m_header.GetValue(1)), "address");
            if (fromList) {
                ListCommand(ID_EDIT_UNDO);
            } else {
                form->SendMessage(WM_COMMAND, ID_EDIT_UNDO, 0);
                QApplication::processEvents();
            }
            ASSERT_EQ(U(doc->m_data.m_header.GetValue(1)), "address");
            ExpectInStep();
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(grid().ColumnWidthOf(i), opened[static_cast<std::size_t>(i)]) << "column " << i;
                EXPECT_EQ(doc->GetListPrintWidth(i), printWidths[static_cast<std::size_t>(i)]) << "print width " << i;
            }
        }
    }
}

TEST_F(DocCommandsInViews, TheListGoesToACardByItsNumber) {
    Open(kFile);
    platform_testing::SetDialogObserver([](UINT id, CDialog& d) {
        ASSERT_EQ(id, 176u);
        CString start;
        d.GetDlgItemText(260, start);
        EXPECT_EQ(start, "1");
        d.SetDlgItemText(260, "3");
        d.ClickButton(IDOK);
    });
    ListCommand(ID_CARD_GO_TO_NUMBER);
    EXPECT_EQ(doc->ActiveCardIndex(), 2);
    EXPECT_EQ(grid().CurrentRow(), 2);
    EXPECT_TRUE(IsCommandEnabled(list, ID_CARD_GO_TO_NUMBER));
}

TEST_F(DocCommandsInViews, TheListDeletesTheItemsOfTheSelectedColumns) {
    Open("a,b,c,d\n1,2,3,4\n5,6,7,8\n");
    doc->active = list;
    EXPECT_TRUE(IsCommandEnabled(list, ID_ITEM_DELETE));
    // Every column: refused.
    grid().SelectBlock(0, 0, 3, 0);
    host.Answer(IDOK);
    ListCommand(ID_ITEM_DELETE);
    EXPECT_EQ(U(host.Questions().back().text), "全項目削除は出来ません");
    EXPECT_EQ(doc->m_data.GetItemCount(), 4);
    // Two columns of the first selected row.
    grid().MoveToCell(1, 0);
    grid().SelectBlock(1, 0, 2, 1);
    host.Answer(IDOK);
    ListCommand(ID_ITEM_DELETE);
    EXPECT_EQ(U(host.Questions().back().text), "b c を削除します。よろしいですか？");
    EXPECT_EQ(doc->m_data.GetItemCount(), 2);
    ExpectInStep();
    // One column: the current item.
    grid().MoveToCell(1, 1);
    host.Answer(IDOK);
    ListCommand(ID_ITEM_DELETE);
    EXPECT_EQ(U(host.Questions().back().text), "dを削除します。よろしいですか？");
    EXPECT_EQ(doc->m_data.GetItemCount(), 1);
    ExpectInStep();
}

TEST_F(DocCommandsInViews, TheListDeletesCutsAndPastesCardsInOnePass) {
    Open("n,v\n1,a\n2,b\n3,c\n4,d\n5,e\n6,f\n");
    doc->active = list;
    grid().MoveToCell(0, 1);
    grid().SelectBlock(0, 1, 1, 2);
    grid().SelectBlock(0, 4, 0, 4);
    host.Answer(IDOK);
    ListCommand(ID_CARD_DELETE);
    EXPECT_EQ(Firsts(), "1 4 6");
    ExpectInStep();
    doc->Undo();
    EXPECT_EQ(Firsts(), "1 2 3 4 5 6");

    doc->UpdateAllViews(nullptr, 0xf0003);
    grid().MoveToCell(0, 3);
    grid().SelectBlock(0, 3, 1, 4);
    ListCommand(ID_CARD_CUT);
    EXPECT_EQ(Firsts(), "1 2 3 6");
    doc->m_nCurrentCard = 1;
    grid().MoveToCell(0, 1);
    ListCommand(ID_CARD_PASTE);
    EXPECT_EQ(Firsts(), "1 4 5 2 3 6");
    EXPECT_EQ(doc->ActiveCardIndex(), 2);
    ExpectInStep();
    doc->Undo();
    EXPECT_EQ(Firsts(), "1 2 3 6");
}

TEST_F(DocCommandsInViews, ConversionsShowInBothViews) {
    Open(kFile);
    // A value being typed into the form, then a width conversion of the list's selected rows.
    form->GetEditControl(1)->SetWindowText(CStringFromUtf8("ＫＹＯＴＯ"));
    form->GetEditControl(1)->SetModify(TRUE);
    doc->active = list;
    grid().MoveToCell(1, 0);
    grid().SelectBlock(1, 0, 1, 1);
    platform_testing::SetDialogObserver([](UINT id, CDialog& d) {
        ASSERT_EQ(id, 232u);
        d.ClickButton(358);  // 選択カードのみ
    });
    host.Answer(IDOK);
    ASSERT_TRUE(Run(ID_CONVERT_TO_HALF_WIDTH));
    EXPECT_EQ(U(host.Questions().back().text), "1個の置換を行いました");
    EXPECT_EQ(U(doc->m_data.CardAt(0)->GetValue(1)), "KYOTO");
    ExpectInStep();

    // Serial numbers in the age item, from the card form.
    doc->active = form;
    platform_testing::SetDialogObserver([](UINT id, CDialog& d) {
        ASSERT_EQ(id, 137u);
        static_cast<CListBox*>(d.GetDlgItem(1000))->SetCurSel(2);
        d.SetDlgItemText(1003, "3");
        d.ClickButton(IDOK);
    });
    ASSERT_TRUE(Run(ID_DATA_SERIAL_NUMBERS));
    EXPECT_EQ(U(doc->m_data.CardAt(2)->GetValue(2)), "003");
    ExpectInStep();

    // One name for every card: the form lays its controls out again.
    platform_testing::SetDialogObserver([](UINT id, CDialog& d) {
        ASSERT_EQ(id, 1538u);
        static_cast<CListBox*>(d.GetDlgItem(1000))->SetCurSel(0);
        d.SetDlgItemText(1001, "Dai");
        d.ClickButton(IDOK);
    });
    ASSERT_TRUE(Run(ID_DATA_UNIFY_ITEM));
    EXPECT_EQ(Firsts(), "Dai Dai Dai");
    ExpectInStep();
    doc->Undo();
    doc->UpdateAllViews(nullptr, 0xf0003);
    QApplication::processEvents();
    EXPECT_EQ(Firsts(), "Abe Baba Chiba");
    ExpectInStep();
}

}  // namespace
