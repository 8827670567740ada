// The item list pane: building from the chosen item (clamped into range), the combo box, the
// colours, the hints, a row chosen, the selection the document asks for, the commands it keeps
// and the ones it passes on to the card form, keys, the context menu and the fonts.
#include <QCheckBox>
#include <QTest>

#include "ClientDC.h"
#include "CommandIds.h"
#include "Dialog.h"
#include "FontDialog.h"
#include "IncreSearchDlg.h"
#include "InputMethod.h"
#include "ItemCard.h"
#include "ItemListFixture.h"
#include "Menu.h"
#include "ProfileStore.h"
#include "StandardIds.h"
#include "SysColors.h"

using namespace itemlist;

namespace {

class ItemListPane : public ItemListFixture {
protected:
    void TearDown() override {
        platform_testing::SetDialogObserver(nullptr);
        platform_testing::SetPopupMenuObserver(nullptr);
        ItemListFixture::TearDown();
    }
    void ChooseInCombo(int index) {
        Combo().SetCurSel(index);
        pane->SendMessage(WM_COMMAND, MAKEWPARAM(CItemListView::kComboId, CBN_SELCHANGE),
                          reinterpret_cast<LPARAM>(Combo().m_hWnd));
    }
    static QWidget* Focus() { return QApplication::focusWidget(); }
};

// Remembers the check mark an update handler sets.
class CheckState : public CCmdUI {
public:
    int checked = -1;
    void SetCheck(int nCheck) override { checked = nCheck; }
};

TEST_F(ItemListPane, TheChosenItemIsClampedIntoTheItemsBeforeUse) {
    const struct {
        int stored;
        int chosen;
        const char* firstRow;
    } cases[] = {{3, 3, "100"}, {7, 4, "m1"}, {-2, 0, "Apple"}};
    for (const auto& c : cases) {
        OpenFive([&](CQueltData& d) { d.m_property.m_itemList = c.stored; });
        EXPECT_EQ(pane->GetChosenItem(), c.chosen) << c.stored;
        EXPECT_EQ(Combo().GetCount(), 5);
        EXPECT_EQ(Combo().GetCurSel(), c.chosen);
        EXPECT_EQ(List().GetItem(), c.chosen);
        EXPECT_EQ(List().GetCount(), 5);
        EXPECT_EQ(U(CItemListBox::DrawnText(doc->m_data.CardAt(0)->ValueView(c.chosen))),
                  c.firstRow);
        // The current card is the caret row and the only one selected.
        EXPECT_EQ(List().GetCaretIndex(), 0);
        EXPECT_EQ(SelectedRows(), std::vector<int>{0});
        EXPECT_FALSE(doc->IsModified());
        pane->DestroyWindow();
        pane = nullptr;
        form->DestroyWindow();
        form = nullptr;
        delete doc;
        doc = nullptr;
    }
}

TEST_F(ItemListPane, ChoosingAnItemKeepsItInTheSettingsWithoutModifyingTheFile) {
    OpenFive();
    ChooseInCombo(2);
    EXPECT_EQ(doc->m_data.m_property.m_itemList, 2);
    EXPECT_EQ(List().GetItem(), 2);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(pane->GetActiveItem(), 2);
    pane->SendMessage(WM_COMMAND, ID_REPORT_ACTIVE_ITEM, 0);
    EXPECT_EQ(doc->m_nActiveItem, 2);
    // A choice while the combo box is hidden is ignored.
    Combo().ShowWindow(SW_HIDE);
    ChooseInCombo(4);
    EXPECT_EQ(doc->m_data.m_property.m_itemList, 2);
    EXPECT_EQ(List().GetItem(), 2);
}

TEST_F(ItemListPane, TheChosenItemsOwnColoursPaintTheRows) {
    const COLORREF text = RGB(10, 20, 30);
    const COLORREF back = RGB(200, 230, 180);
    OpenFive([&](CQueltData& d) {
        CItemProperty& p = d.m_header.GetItemProperty(1);
        p.m_isProperty = 1;
        p.m_textColor = text;
        p.m_backColor = back;
        d.m_property.m_itemList = 1;
    });
    EXPECT_EQ(pane->GetTextColor(), text);
    EXPECT_EQ(pane->GetBackColor(), back);
    // The answer to the list's colour request.
    CClientDC dc(&List());
    EXPECT_NE(pane->OnCtlColor(&dc, &List(), CTLCOLOR_LISTBOX), nullptr);
    EXPECT_EQ(dc.GetTextColor(), text);
    // A row that is not selected, and the list below the last row.
    const QImage image = ListImage();
    const CRect row = RowRect(2);
    EXPECT_EQ(image.pixelColor(row.right - 3, row.top + 1), QColor(200, 230, 180));
    EXPECT_EQ(image.pixelColor(5, image.height() - 20), QColor(200, 230, 180));
    // An item without its own settings: the window's colours.
    ChooseInCombo(0);
    EXPECT_EQ(pane->GetBackColor(), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(pane->GetTextColor(), GetSysColor(COLOR_WINDOWTEXT));
}

TEST_F(ItemListPane, HintsRefillGoToTheCurrentRowAndCentreIt) {
    std::string text = "名前\n";
    for (int i = 0; i < 300; ++i) text += "card" + std::to_string(i) + "\n";
    OpenText(text.c_str());
    ASSERT_EQ(List().GetCount(), 300);

    // Hint 2: the rows match the data again.
    doc->m_data.NewCard(-1);
    doc->UpdateAllViews(nullptr, kHintListRefill);
    EXPECT_EQ(List().GetCount(), 301);

    // Hint 0x20005 (a mark, a search): the current row alone selected, in the middle.
    doc->MoveToCard(200);
    doc->UpdateAllViews(nullptr, kHintMarks);
    CRect client;
    List().GetClientRect(&client);
    const int visible = client.Height() / List().GetItemHeight(0);
    ASSERT_GT(visible, 4);
    EXPECT_EQ(List().GetTopIndex(), 200 - visible / 2);
    EXPECT_EQ(List().GetCaretIndex(), 200);
    EXPECT_EQ(SelectedRows(), std::vector<int>{200});
    // Near the top the first row stays at the top.
    doc->MoveToCard(1);
    doc->UpdateAllViews(nullptr, kHintMarks);
    EXPECT_EQ(List().GetTopIndex(), 0);

    // A row chosen in the pane sends 0x20004 to the other views, not back to the pane: the
    // rows selected around it stay selected.
    List().SelItemRange(TRUE, 10, 12);
    List().SetCaretIndex(12);
    form->hints.clear();
    pane->SendMessage(WM_COMMAND, MAKEWPARAM(CItemListView::kListId, LBN_SELCHANGE), 0);
    EXPECT_EQ(doc->ActiveCardIndex(), 12);
    EXPECT_EQ(form->hints, std::vector<LPARAM>{kHintCurrentCard});
    EXPECT_EQ(SelectedRows(), (std::vector<int>{1, 10, 11, 12}));
}

TEST_F(ItemListPane, ACardAppendedAddsAndSelectsOneRow) {
    OpenFive();
    doc->m_nPaneWriteBack = 1;
    doc->m_data.NewCard(-1);
    Command(ID_ITEM_LIST_CARD_APPENDED);
    EXPECT_EQ(List().GetCount(), 6);
    EXPECT_EQ(List().GetCaretIndex(), 5);
    EXPECT_EQ(SelectedRows(), std::vector<int>{5});
    EXPECT_EQ(doc->m_nPaneWriteBack, 0);
    // The document's own card command reaches the pane the same way.
    doc->OnCmdMsg(ID_CARD_ADD, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(List().GetCount(), 7);
    EXPECT_EQ(SelectedRows(), std::vector<int>{6});
}

TEST_F(ItemListPane, ARowChosenWritesTheFormBackFirstThenMovesTheCurrentCard) {
    OpenFive();
    std::vector<std::string> order;
    form->onWriteBack = [&] {
        order.push_back("write-back at card " + std::to_string(doc->ActiveCardIndex()));
        doc->m_nPaneWriteBack = 1;  // the form stored a value
    };
    ClickRow(3);
    EXPECT_EQ(order, std::vector<std::string>{"write-back at card 0"});
    EXPECT_EQ(doc->ActiveCardIndex(), 3);
    EXPECT_EQ(List().GetCaretIndex(), 3);
    EXPECT_EQ(SelectedRows(), std::vector<int>{3});
    EXPECT_EQ(doc->m_nPaneWriteBack, 0);
    EXPECT_EQ(form->hints.back(), kHintCurrentCard);
}

TEST_F(ItemListPane, WithoutCardsARowClickDoesNothingAndAShrunkListKeepsItsCaretInside) {
    OpenText("名前,読み\nx,y\n", [](CQueltData& d) { d.DeleteCard(0); });
    ASSERT_EQ(doc->m_data.DisplayCardCount(), 0);
    EXPECT_EQ(List().GetCount(), 0);
    ClickRow(0);
    EXPECT_EQ(form->writeBacks, 0);
    EXPECT_TRUE(form->hints.empty());
    EXPECT_TRUE(SelectedRows().empty());
    pane->DestroyWindow();
    pane = nullptr;
    form->DestroyWindow();
    form = nullptr;
    delete doc;
    doc = nullptr;

    OpenFive();
    ClickRow(4);
    doc->m_data.DeleteCard(4);
    doc->m_data.DeleteCard(3);
    doc->UpdateAllViews(nullptr, kHintDisplayedSet);
    EXPECT_EQ(List().GetCount(), 3);
    EXPECT_LE(List().GetCaretIndex(), 2);
    for (int row : SelectedRows()) EXPECT_LE(row, 2);
    // Even told nothing, the list never points past its last row once it shrank.
    doc->m_data.DeleteCard(2);
    List().SetCount(2);
    EXPECT_LE(List().GetCaretIndex(), 1);
}

TEST_F(ItemListPane, TheSelectionIsAscendingOrTheCaretRowAlone) {
    OpenFive();
    List().SetSel(-1, FALSE);
    List().SetSel(3, TRUE);
    List().SetSel(1, TRUE);
    EXPECT_EQ(SelectedRows(), (std::vector<int>{1, 3}));
    CUIntArray cards;
    EXPECT_EQ(doc->GetItemListSelection(cards), 2);
    EXPECT_EQ(cards[0], 1u);
    EXPECT_EQ(cards[1], 3u);
    List().SetSel(-1, FALSE);
    List().SetCaretIndex(4);
    EXPECT_EQ(SelectedRows(), std::vector<int>{4});
    Command(ID_EDIT_SELECT_ALL);  // select all
    EXPECT_EQ(SelectedRows(), (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(ItemListPane, NextAndPreviousItemStopAtTheEnds) {
    OpenFive([](CQueltData& d) { d.m_property.m_itemList = 3; });
    Command(ID_ITEM_LIST_NEXT);
    EXPECT_EQ(pane->GetChosenItem(), 4);
    EXPECT_EQ(Combo().GetCurSel(), 4);
    EXPECT_EQ(List().GetItem(), 4);
    EXPECT_EQ(form->hints.back(), kHintListRefill);
    Command(ID_ITEM_LIST_NEXT);
    EXPECT_EQ(pane->GetChosenItem(), 4);
    for (int i = 0; i < 6; ++i) Command(ID_ITEM_LIST_PREV);
    EXPECT_EQ(pane->GetChosenItem(), 0);
    EXPECT_EQ(doc->m_data.m_property.m_itemList, 0);
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(ItemListPane, CommandsPassedOnReachTheCardFormWithTheirFocusOrActiveView) {
    OpenFive();
    enum After { kNothing, kFocusList, kFormActive };
    struct Forwarded {
        UINT id;
        UINT sent;
        After after;
    };
    std::vector<Forwarded> table;
    for (UINT id : {ID_CARD_NEXT, ID_CARD_PREV, ID_CARD_DELETE, ID_CARD_FIRST, ID_CARD_LAST, ID_ITEM_EDIT, ID_DATA_FILTER, ID_DATA_UNFILTER, ID_DATA_DISCARD,
                    ID_OPTION_VALUE_FONT, ID_OPTION_LABEL_FONT, ID_DATA_EXTRACT_MATCHING, ID_CARD_FORWARD_TEN, ID_CARD_BACK_TEN, ID_PDA_SEND, ID_PDA_RECEIVE, ID_OPTION_EDITOR, ID_DATA_REMOVE_DUPLICATES,
                    ID_DATA_UNIFY_ITEM, ID_OPTION_PROGRAMS, ID_DATA_COMPLEMENT, ID_ITEM_LENGTH_RESET, ID_CARD_CUT, ID_CARD_COPY, ID_CARD_PASTE, ID_CARD_INSERT, ID_CARD_APPEND_PASTE,
                    ID_EXPORT_HTML_COPY_TABLE, ID_EXPORT_HTML_SAVE_TABLE, ID_DATA_SERIAL_NUMBERS, ID_ITEM_LENGTH_MAX, ID_ITEM_LENGTH_MIN, ID_ITEM_LENGTH_AVERAGE, ID_ITEM_LENGTH_FIXED, ID_DATA_SUM_AVERAGE, ID_FILE_SAVE_FILTERED,
                    ID_ITEM_PROPERTIES, ID_MARK_TOGGLE, ID_CARD_GO_TO_NUMBER, ID_FORM_RESET_LAYOUT, ID_VIEW_UPDATE_CHOICES, ID_FORM_SWITCH, ID_FORM_HSCROLL_MODE, ID_EDIT_REPLACE})
        table.push_back({id, id, kNothing});
    for (UINT id = ID_PROGRAM_FIRST; id <= 32905; ++id) table.push_back({id, id, kNothing});
    for (UINT id : {ID_DATA_SORT, ID_DATA_COUNT_VALUES, ID_DATA_MULTI_SORT, ID_FILE_UNIFY_QUOTING, ID_FILE_PRINT_FORM, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW})
        table.push_back({id, id, kFocusList});
    table.push_back({ID_CARD_ADD, ID_CARD_ADD, kFormActive});
    table.push_back({ID_EDIT_CUT, ID_CARD_CUT, kNothing});
    table.push_back({ID_EDIT_COPY, ID_CARD_COPY, kNothing});
    table.push_back({ID_EDIT_PASTE, ID_CARD_PASTE, kNothing});

    for (const Forwarded& f : table) {
        frame->SetActiveView(pane, FALSE);
        Combo().SetFocus();
        form->commands.clear();
        // Through the frame, as a menu command arrives.
        frame->SendMessage(WM_COMMAND, f.id, 0);
        EXPECT_EQ(form->commands, std::vector<UINT>{f.sent}) << f.id;
        EXPECT_EQ(Focus() == List().GetWidget(), f.after == kFocusList) << f.id;
        EXPECT_EQ(frame->GetActiveView() == form, f.after == kFormActive) << f.id;
    }
    // Their states are the card form's.
    frame->SetActiveView(pane, FALSE);
    form->disabled = {ID_CARD_CUT};
    EXPECT_FALSE(IsCommandEnabled(frame, ID_EDIT_CUT));
    EXPECT_FALSE(IsCommandEnabled(frame, ID_CARD_CUT));
    EXPECT_TRUE(IsCommandEnabled(frame, ID_EDIT_COPY));
    // The pane's own commands and others stay away from the form.
    form->commands.clear();
    Command(ID_EDIT_SELECT_ALL);
    Command(ID_ITEM_LIST_NEXT);
    Command(ID_ITEM_ADD);  // the document's item command
    EXPECT_TRUE(form->commands.empty());
}

TEST_F(ItemListPane, OwnCommandsMoveTheFocusUndoAndShowTheList) {
    OpenFive();
    Command(ID_VIEW_FOCUS_ITEM_SELECTOR);
    EXPECT_EQ(Focus(), Combo().GetWidget());
    Command(ID_VIEW_FOCUS_ITEM_LIST);
    EXPECT_EQ(Focus(), List().GetWidget());
    Command(ID_VIEW_SWITCH_PANE_CARD);
    EXPECT_EQ(frame->GetActiveView(), form);
    frame->SetActiveView(pane, FALSE);
    Command(ID_VIEW_FOCUS_CARD);
    EXPECT_EQ(frame->GetActiveView(), form);
    Command(ID_VIEW_SWITCH_LIST_CARD);
    EXPECT_EQ(main.commands, std::vector<UINT>{ID_VIEW_LIST});

    doc->SaveUndo();
    doc->m_data.WritableCardAt(0)->SetValue(0, S("Avocado"));
    form->hints.clear();
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(U(doc->m_data.CardAt(0)->GetValue(0)), "Apple");
    EXPECT_EQ(form->hints, std::vector<LPARAM>{kHintUndo});

    // The item length marks follow View\CItemLen.
    GetProfileStore().WriteProfileInt("View", "CItemLen", 2);
    for (UINT id = ID_ITEM_LENGTH_MAX; id <= ID_ITEM_LENGTH_FIXED; ++id) {
        CheckState state;
        state.m_nID = id;
        state.DoUpdate(pane, TRUE);
        EXPECT_EQ(state.checked, id == ID_ITEM_LENGTH_AVERAGE ? 1 : 0) << id;
    }
}

TEST_F(ItemListPane, KeysBoundInTheKeyTableGoToTheMainWindowAndTypeNothing) {
    OpenFive();
    MSG msg{};
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_SPACE;
    EXPECT_TRUE(pane->PreTranslateMessage(&msg));
    QApplication::processEvents();
    EXPECT_EQ(main.commands, std::vector<UINT>{ID_MARK_TOGGLE});
    msg.wParam = 'A';
    EXPECT_FALSE(pane->PreTranslateMessage(&msg));

    // A bound key that reaches the list: the command, and its character is no search text.
    main.commands.clear();
    List().SendMessage(WM_KEYDOWN, VK_SPACE, 1);
    List().SendMessage(WM_CHAR, ' ', 1);
    EXPECT_EQ(main.commands, std::vector<UINT>{ID_MARK_TOGGLE});
    EXPECT_EQ(List().GetSearchDialog(), nullptr);
    // Bound with Ctrl from the key table's modifier state.
    platform_testing::SetKeyDown(VK_CONTROL, true);
    List().SendMessage(WM_KEYDOWN, 'Z', 1);
    platform_testing::SetKeyDown(VK_CONTROL, false);
    EXPECT_EQ(main.commands, (std::vector<UINT>{ID_MARK_TOGGLE, ID_EDIT_UNDO}));
    // The pane's own key-down handler, as the combo box passes a key on.
    Combo().SendMessage(WM_KEYDOWN, kPaneKeyF5, 1);
    EXPECT_EQ(main.commands.back(), ID_VIEW_LIST);

    // A character typed in the combo box goes on in the list as a search.
    List().SendMessage(WM_KEYUP, VK_SPACE, 1);
    Combo().SetFocus();
    Combo().SendMessage(WM_CHAR, 'c', 1);
    EXPECT_EQ(Focus(), List().GetWidget());
    ASSERT_NE(List().GetSearchDialog(), nullptr);
    EXPECT_EQ(U(List().GetSearchDialog()->GetText()), "c");
    EXPECT_EQ(doc->ActiveCardIndex(), 3);
    // A composition starting in the combo box moves there too.
    Combo().SetFocus();
    Combo().SendMessage(WM_IME_NOTIFY, IMN_GUIDELINE, 0);
    EXPECT_EQ(Focus(), List().GetWidget());
}

TEST_F(ItemListPane, TheContextMenuIsTheItemListPopupAfterTheFormWroteBack) {
    OpenFive();
    std::vector<UINT> shown;
    int writeBacksBefore = -1;
    platform_testing::SetPopupMenuObserver([&](CMenu& menu, CPoint) -> UINT {
        writeBacksBefore = form->writeBacks;
        for (UINT i = 0; i < menu.GetMenuItemCount(); ++i) shown.push_back(menu.GetMenuItemID(i));
        return ID_ITEM_LIST_NEXT;
    });
    // The right button on the list is passed to the pane.
    const CRect row = RowRect(1);
    QTest::mousePress(List().GetWidget(), Qt::RightButton, Qt::NoModifier,
                      QPoint(row.left + 10, row.top + 2));
    QApplication::processEvents();
    EXPECT_EQ(writeBacksBefore, 1);
    const std::vector<UINT> expected = {ID_ITEM_LIST_CHANGE, ID_ITEM_LIST_NEXT, ID_ITEM_LIST_PREV, 0,     ID_CARD_COPY, ID_CARD_CUT, ID_CARD_PASTE, ID_CARD_APPEND_PASTE,
                                        0,     ID_MARK_TOGGLE, ID_CARD_DELETE, 0,     ID_EDIT_SELECT_ALL, 0,     ID_OPTION_FONT};
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(pane->GetChosenItem(), 1) << "the chosen command went to the pane";
}

TEST_F(ItemListPane, FontsFromTheProfileAreClampedAndRowsAreAsTallAsTheListFont) {
    struct Case {
        int size;
        const char* face;
    };
    const Case cases[] = {{-40, nullptr}, {0, nullptr}, {10000, nullptr}, {-16, ""}};
    for (const Case& c : cases) {
        GetProfileStore().WriteProfileInt("ItemFont", "Size", c.size);
        GetProfileStore().WriteProfileInt("ComboFont", "Size", c.size);
        if (c.face) {
            GetProfileStore().WriteProfileString("ItemFont", "FaceName", c.face);
            GetProfileStore().WriteProfileString("ComboFont", "FaceName", c.face);
        }
        OpenFive();
        CClientDC dc(&List());
        dc.SelectObject(List().GetFont());
        TEXTMETRIC tm{};
        dc.GetTextMetrics(&tm);
        EXPECT_EQ(List().GetItemHeight(0), tm.tmHeight) << c.size;
        EXPECT_GE(List().GetItemHeight(0), c.size == -40 ? 40 : 10) << c.size;
        EXPECT_LE(List().GetItemHeight(0), 255) << c.size;
        LOGFONT lf{};
        List().GetFont()->GetLogFont(&lf);
        EXPECT_NE(lf.lfFaceName[0], '\0') << "a face is always named";
        EXPECT_LE(std::abs(lf.lfHeight), 200);
        EXPECT_NE(lf.lfHeight, 0);
        // The list lies below the combo box's window.
        CRect combo, list;
        Combo().GetWindowRect(&combo);
        List().GetWindowRect(&list);
        EXPECT_GT(combo.Height(), 0);
        EXPECT_EQ(list.top, combo.bottom) << c.size;
        pane->DestroyWindow();
        pane = nullptr;
        form->DestroyWindow();
        form = nullptr;
        delete doc;
        doc = nullptr;
    }
}

TEST_F(ItemListPane, TheFontCommandSetsTheListOrComboFontAndStoresIt) {
    OpenFive();
    const int before = List().GetItemHeight(0);
    platform_testing::SetDialogObserver([](UINT, CDialog& d) {
        auto& dlg = static_cast<CFontDialog&>(d);
        LOGFONT lf = dlg.m_lf;
        lf.lfHeight = -36;
        dlg.SetCurrentFont(lf);
        d.ClickButton(IDOK);
    });
    Command(ID_VIEW_FOCUS_ITEM_LIST);
    Command(ID_OPTION_FONT);
    EXPECT_EQ(GetProfileStore().GetProfileInt("ItemFont", "Size", 0), static_cast<UINT>(-36));
    EXPECT_GT(List().GetItemHeight(0), before);
    EXPECT_GE(List().GetItemHeight(0), 36);
    // With the focus in the combo box the combo font changes, and the list moves below it.
    Command(ID_VIEW_FOCUS_ITEM_SELECTOR);
    Command(ID_OPTION_FONT);
    EXPECT_EQ(GetProfileStore().GetProfileInt("ComboFont", "Size", 0), static_cast<UINT>(-36));
    CRect combo, list;
    Combo().GetWindowRect(&combo);
    List().GetWindowRect(&list);
    EXPECT_EQ(list.top, combo.bottom);
    EXPECT_EQ(Focus(), Combo().GetWidget());
}

// The font settings of the card form and of the item list pane (its list and its combo box)
// offer no effects, since nothing stores them; the value font's dialog, which stores the
// underline, offers them. Every effect box shown is ticked, as a user may.
TEST_F(ItemListPane, OnlyTheFontDialogsThatKeepEffectsOfferThem) {
    OpenFive({}, FormKind::kReal);
    enum Where { kForm, kPaneList, kPaneCombo };
    const struct {
        const char* what;
        Where where;
        UINT command;
        const char* section;
        bool effects;
    } cases[] = {
        {"card form, フォントの設定", kForm, ID_OPTION_FONT, "Font", false},
        {"item list, フォントの設定", kPaneList, ID_OPTION_FONT, "ItemFont", false},
        {"item combo box, フォントの設定", kPaneCombo, ID_OPTION_FONT, "ComboFont", false},
        {"card form, value font", kForm, ID_OPTION_VALUE_FONT, "Font", true},
    };
    for (const auto& c : cases) {
        int shown = -1;
        platform_testing::SetDialogObserver([&](UINT, CDialog& d) {
            shown = 0;
            QWidget* dialog = d.GetWidget();
            for (QCheckBox* box : dialog->findChildren<QCheckBox*>()) {
                if (!box->isVisibleTo(dialog)) continue;
                ++shown;
                box->click();
            }
            d.ClickButton(IDOK);
        });
        CFont* font = &realForm->m_valueFont;
        if (c.where == kForm) {
            realForm->SendMessage(WM_COMMAND, c.command, 0);
        } else {
            Command(c.where == kPaneList ? ID_VIEW_FOCUS_ITEM_LIST : ID_VIEW_FOCUS_ITEM_SELECTOR);
            Command(c.command);
            font = c.where == kPaneList ? List().GetFont() : Combo().GetFont();
        }
        EXPECT_EQ(shown, c.effects ? 2 : 0) << c.what;  // strike-out and underline
        EXPECT_EQ(GetProfileStore().GetProfileInt(c.section, "Underline", 9), c.effects ? 1u : 0u) << c.what;
        LOGFONT lf{};
        ASSERT_NE(font, nullptr);
        font->GetLogFont(&lf);
        EXPECT_TRUE(c.effects || lf.lfStrikeOut == 0) << c.what;
    }
}

}  // namespace
