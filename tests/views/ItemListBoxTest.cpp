// The item list box: the incremental search (folded prefixes, no wrap-around, characters that
// start nothing, double-byte characters whole, the input method), the rows as drawn (the mark
// dot, values cut on a character, one line), and the card form's typing written back into the
// row the pane shows.
#include <QInputMethodEvent>
#include <QLabel>
#include <QPainter>
#include <QTest>

#include "ClientDC.h"
#include "CommandIds.h"
#include "CreateContext.h"
#include "Edit.h"
#include "IncreSearchDlg.h"
#include "InputMethod.h"
#include "ItemListFixture.h"
#include "ProfileStore.h"
#include "SysColors.h"
#include "../shell/Screenshot.h"

using namespace itemlist;

namespace {

class ItemListBox : public ItemListFixture {
protected:
    void SetUp() override {
        ItemListFixture::SetUp();
        platform_testing::SetDialogObserver([this](UINT id, CDialog&) { opened.push_back(id); });
    }
    void TearDown() override {
        platform_testing::SetDialogObserver(nullptr);
        ItemListFixture::TearDown();
    }
    CIncreSearchDlg* Bar() { return List().GetSearchDialog(); }
    std::string BarText() { return Bar() ? U(Bar()->GetText()) : "<none>"; }
    std::vector<UINT> opened;
};

TEST_F(ItemListBox, FindNextMatchComparesFoldedPrefixesAndNeverWraps) {
    OpenText("名前\nApple\nｂａｎａｎａ\nBanana\nソース\n\\x\nばなな\nバナナ\n");
    const struct {
        int start;
        const char* text;
        int found;
    } cases[] = {
        {-1, "ban", 1},   // full width and either case fold together
        {1, "ban", 2},    // after the start row
        {2, "ban", -1},   // no wrap-around to the rows above
        {-1, "APP", 0},
        {-1, "pple", -1},  // a prefix, not anywhere in the value
        {-1, "\\", 4},    // never inside ソ, whose second byte is '\'
        {-1, "ﾊﾞﾅ", 5},   // half-width kana with its voiced mark, hiragana and katakana alike
        {5, "ばな", 6},
        {-1, "", -1},
        {-1, "Apple pie", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(List().FindNextMatch(c.start, S(c.text)), c.found) << c.start << " " << c.text;
}

TEST_F(ItemListBox, TypingSearchesFromTheBarAndItsNextButtonGoesOnBelow) {
    OpenFive();
    TypeBytes("b");
    ASSERT_NE(Bar(), nullptr);
    EXPECT_EQ(opened, std::vector<UINT>{122});
    EXPECT_EQ(BarText(), "b");
    EXPECT_EQ(doc->ActiveCardIndex(), 1) << "ｂａｎａｎａ";
    EXPECT_EQ(List().GetCaretIndex(), 1);
    EXPECT_EQ(SelectedRows(), std::vector<int>{1});
    EXPECT_EQ(form->hints.back(), kHintMarks);
    TypeBytes("A");
    EXPECT_EQ(BarText(), "bA");
    EXPECT_EQ(doc->ActiveCardIndex(), 1) << "from the top again";

    Bar()->ClickButton(CIncreSearchDlg::kNextButton);
    EXPECT_EQ(doc->ActiveCardIndex(), 2) << "Banana";
    Bar()->ClickButton(CIncreSearchDlg::kNextButton);
    EXPECT_EQ(doc->ActiveCardIndex(), 4) << "ＢＡＮ";
    Bar()->ClickButton(CIncreSearchDlg::kNextButton);
    EXPECT_EQ(doc->ActiveCardIndex(), 4) << "no wrap-around";
    EXPECT_EQ(SelectedRows(), std::vector<int>{4});

    // A text no value begins with changes nothing.
    form->hints.clear();
    Bar()->SetText(S("zz"));
    EXPECT_EQ(doc->ActiveCardIndex(), 4);
    EXPECT_EQ(SelectedRows(), std::vector<int>{4});
    EXPECT_TRUE(form->hints.empty());

    // Closing the bar gives the focus back to the list and the bar goes.
    Bar()->ClickButton(IDCANCEL);
    QApplication::processEvents();
    EXPECT_EQ(Bar(), nullptr);
    EXPECT_EQ(List().GetWidget()->window()->focusWidget(), List().GetWidget());
}

TEST_F(ItemListBox, EnterTabControlCharactersAndTheSwitchOffStartNothing) {
    OpenFive();
    TypeBytes("\r\t\x1b\x08\x01");
    EXPECT_EQ(Bar(), nullptr);
    EXPECT_EQ(doc->ActiveCardIndex(), 0);
    // The options sheet's OK turns the search off.
    pane->SetIncreSearch(FALSE);
    TypeBytes("c");
    EXPECT_EQ(Bar(), nullptr);
    EXPECT_EQ(doc->ActiveCardIndex(), 0);
    // Off while a hint applies, back on after it.
    pane->SetIncreSearch(TRUE);
    doc->UpdateAllViews(nullptr, kHintMarks);
    EXPECT_TRUE(pane->GetIncreSearch());
    TypeBytes("c");
    EXPECT_EQ(BarText(), "c");
    EXPECT_EQ(doc->ActiveCardIndex(), 3);
}

TEST_F(ItemListBox, ADoubleByteCharacterSearchesWholeByteByByteOrFromTheInputMethod) {
    OpenFive([](CQueltData& d) { d.m_property.m_itemList = 1; });
    const std::string ba = S("ば").GetString();
    ASSERT_EQ(ba.size(), 2u);
    TypeBytes(ba.substr(0, 1));
    EXPECT_EQ(Bar(), nullptr) << "the lead byte waits for its trail";
    TypeBytes(ba.substr(1));
    EXPECT_EQ(BarText(), "ば");
    EXPECT_EQ(doc->ActiveCardIndex(), 1) << "ばなな";

    // Committed through the input method: the characters arrive whole, lead byte first.
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("ナ"));
    QApplication::sendEvent(List().GetWidget(), &commit);
    QApplication::processEvents();
    EXPECT_EQ(BarText(), "ばナ");
    EXPECT_EQ(doc->ActiveCardIndex(), 1) << "ばなな: hiragana and katakana fold together";
}

TEST_F(ItemListBox, WithTheFocusTheListPrefersLatinAndForbidsNothing) {
    OpenFive();
    QWidget* list = List().GetWidget();
    Combo().SetFocus();
    List().SetFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), list);
    EXPECT_TRUE(list->inputMethodHints() & Qt::ImhPreferLatin);
    EXPECT_FALSE(list->inputMethodHints() & Qt::ImhLatinOnly);
    EXPECT_TRUE(list->testAttribute(Qt::WA_InputMethodEnabled));
    EXPECT_FALSE(ImmGetOpenStatus(ImmGetContext(List().m_hWnd)));
    EXPECT_TRUE(list->inputMethodQuery(Qt::ImEnabled).toBool());
}

TEST_F(ItemListBox, AMarkedCardShowsADotInTheOtherColour) {
    GetProfileStore().WriteProfileInt("View", "BackColor2", RGB(200, 0, 0));
    GetProfileStore().WriteProfileInt("View", "StrColor2", RGB(255, 255, 0));
    GetProfileStore().WriteProfileInt("ItemFont", "Size", -40);
    OpenFive([](CQueltData& d) {
        d.WritableCardAt(1)->SetMark(1);
        d.WritableCardAt(2)->SetMark(1);
    });
    ClickRow(2);
    CClientDC dc(&List());
    dc.SelectObject(List().GetFont());
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    const int w = tm.tmAveCharWidth;
    const QImage image = ListImage();
    // The middle of the dot's rectangle, and a point of the row right of the text.
    const auto dot = [&](int row) {
        const CRect r = RowRect(row);
        const int h = r.Height();
        return image.pixelColor(r.left + w / 2, r.top + h / 3 - 1 + h / 6);
    };
    const auto background = [&](int row) {
        const CRect r = RowRect(row);
        return image.pixelColor(r.right - 3, r.bottom - 2);
    };
    ASSERT_GE(RowRect(0).Height(), 40);
    EXPECT_EQ(dot(0), QColor(Qt::white)) << "no mark";
    EXPECT_EQ(dot(1), QColor(200, 0, 0)) << "a normal row: the selected colour";
    EXPECT_EQ(background(1), QColor(Qt::white));
    EXPECT_EQ(dot(2), QColor(Qt::white)) << "a selected row: the normal background";
    EXPECT_EQ(background(2), QColor(200, 0, 0));
}

TEST_F(ItemListBox, ValuesAreCutOnACharacterAndDrawnOnOneLine) {
    const struct {
        std::string value;
        std::string drawn;
    } cases[] = {
        {std::string(1200, 'a'), std::string(1000, 'a')},
        {std::string(999, 'a') + CStringToUtf8(S("あ")), std::string(999, 'a')},
        {std::string(998, 'a') + CStringToUtf8(S("あ")), std::string(998, 'a') + "あ"},
        {"x\r\ny\x01\x02z\x03\x04", "x  y  z  "},
    };
    for (const auto& c : cases) {
        const CString value = S(c.value.c_str());
        EXPECT_EQ(U(CItemListBox::DrawnText(value.View())), c.drawn) << c.value.size();
    }
    // A value of a megabyte with line breaks draws one clipped line, quickly.
    std::string huge(1 << 20, 'q');
    for (std::size_t i = 500; i < huge.size(); i += 700) huge[i] = '\n';
    OpenText("名前\nfirst\n", [&](CQueltData& d) { d.WritableCardAt(0)->SetValue(0, huge.c_str()); });
    EXPECT_EQ(CItemListBox::DrawnText(doc->m_data.CardAt(0)->ValueView(0)).GetLength(), 1000);
    const QImage image = ListImage();
    const CRect row = RowRect(0);
    // Nothing of the value below its row.
    for (int x = row.left; x < row.right; ++x)
        EXPECT_EQ(image.pixelColor(x, row.bottom + 3), QColor(Qt::white)) << x;
}

class KeystrokeWriteBack : public ItemListFixture {};

TEST_F(KeystrokeWriteBack, TypingIntoTheItemThePaneShowsUpdatesItsRowAtEveryKey) {
    OpenText("名前,金額\nApple,\nBanana,7\n",
             [](CQueltData& d) {
                 CItemProperty& p = d.m_header.GetItemProperty(1);
                 p.m_isProperty = 1;
                 p.SetDigitGrouping(TRUE);
                 d.m_property.m_itemList = 1;
             },
             FormKind::kReal);
    ASSERT_EQ(pane->GetChosenItem(), 1);
    CEdit* edit = realForm->GetEditControl(1);
    ASSERT_NE(edit, nullptr);
    edit->SetFocus();
    QApplication::processEvents();
    const CRect row = RowRect(0);
    QImage before = ListImage().copy(row.left, row.top, row.Width(), row.Height());
    std::string typed;
    for (char key : std::string("12345")) {
        QTest::keyClick(edit->GetWidget(), key);
        typed += key;
        EXPECT_EQ(U(doc->m_data.CardAt(0)->GetValue(1)), typed) << "stored as typed";
        int start = -1, end = -1;
        edit->GetSel(start, end);
        EXPECT_EQ(start, static_cast<int>(typed.size())) << "the caret stays after the text";
        EXPECT_EQ(end, start);
        const QImage now = ListImage().copy(row.left, row.top, row.Width(), row.Height());
        EXPECT_NE(now, before) << "the row shows " << typed;
        before = now;
    }
    EXPECT_EQ(doc->snapshots, 1);
    EXPECT_TRUE(doc->IsModified());

    // Leaving the control: the grouping, once, in the same run.
    List().SetFocus();
    QApplication::processEvents();
    EXPECT_EQ(U(doc->m_data.CardAt(0)->GetValue(1)), "12,345");
    CString shown;
    edit->GetWindowText(shown);
    EXPECT_EQ(U(shown), "12,345");
    EXPECT_EQ(doc->snapshots, 1);

    // One undo gives the old value back.
    doc->Undo();
    EXPECT_EQ(U(doc->m_data.CardAt(0)->GetValue(1)), "");
}

TEST_F(ItemListBox, SelectedColoursOutsideTheColourRangeAreTheHighlightDefaults) {
    const struct {
        int stored;
        COLORREF back, text;
    } cases[] = {
        {0x123456, 0x123456, 0x123456},
        {0, 0, 0},
        {-1, GetSysColor(COLOR_HIGHLIGHT), GetSysColor(COLOR_HIGHLIGHTTEXT)},
        {0x1000000, GetSysColor(COLOR_HIGHLIGHT), GetSysColor(COLOR_HIGHLIGHTTEXT)},
    };
    for (const auto& c : cases) {
        GetProfileStore().WriteProfileInt("View", "BackColor2", c.stored);
        GetProfileStore().WriteProfileInt("View", "StrColor2", c.stored);
        const CItemListBox list;
        EXPECT_EQ(list.GetSelectedBackColor(), c.back) << c.stored;
        EXPECT_EQ(list.GetSelectedTextColor(), c.text) << c.stored;
    }
}

TEST_F(ItemListBox, AFileWithoutItemsShowsNoRowsAndTheWindowColours) {
    doc = new PaneCountingDoc;
    doc->m_bAutoDelete = FALSE;
    doc->m_data.m_property.m_itemList = 3;
    CCreateContext context;
    context.m_pCurrentDoc = doc;
    pane = new CItemListView;
    ASSERT_TRUE(pane->Create(nullptr, "pane", WS_CHILD | WS_VISIBLE, CRect(0, 0, 220, 420), frame, 1,
                             &context));
    pane->OnInitialUpdate();
    QApplication::processEvents();
    EXPECT_EQ(pane->GetChosenItem(), -1);
    EXPECT_EQ(Combo().GetCount(), 0);
    EXPECT_EQ(List().GetCount(), 0);
    EXPECT_EQ(pane->GetBackColor(), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(pane->GetTextColor(), GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_TRUE(SelectedRows().empty());
    // Typing, a click and the item commands find nothing to act on.
    TypeBytes("a");
    ClickRow(0);
    Command(ID_ITEM_LIST_NEXT);
    Command(ID_ITEM_LIST_PREV);
    EXPECT_EQ(pane->GetChosenItem(), -1);
    EXPECT_FALSE(doc->IsModified());
}

// For review by eye: the frame with the pane beside the real card form, the chosen item with its
// own colours, two marked cards, and the search bar open over the frame.
TEST_F(ItemListBox, ScreenshotOfThePaneBesideTheFormWithTheSearchOpen) {
    OpenFive(
        [](CQueltData& d) {
            CItemProperty& p = d.m_header.GetItemProperty(0);
            p.m_isProperty = 1;
            p.m_textColor = RGB(0, 60, 120);
            p.m_backColor = RGB(255, 250, 220);
            d.WritableCardAt(1)->SetMark(1);
            d.WritableCardAt(3)->SetMark(1);
        },
        FormKind::kReal);
    List().SetFocus();
    TypeBytes("ba");
    ASSERT_NE(Bar(), nullptr);
    EXPECT_EQ(doc->ActiveCardIndex(), 1);
    QApplication::processEvents();
    // The bar is a window of its own (over the top of the main window): drawn below the frame.
    const QImage image = frame->GetWidget()->grab().toImage();
    const QPixmap bar = Bar()->GetWidget()->grab();
    QImage shot(std::max(image.width(), bar.width()), image.height() + bar.height(),
                QImage::Format_RGB32);
    shot.fill(Qt::darkGray);
    {
        QPainter painter(&shot);
        painter.drawImage(QPoint(0, 0), image);
        painter.drawPixmap(QPoint(0, image.height()), bar);
    }
    QLabel holder;
    holder.setPixmap(QPixmap::fromImage(shot));
    holder.resize(shot.size());
    EXPECT_TRUE(SaveScreenshot(&holder, "item-list-pane-search"));
}

}  // namespace
