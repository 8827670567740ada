// The card form in the running program, with the shipped keys: find within an item through its
// dialog, a file without cards, a resize in move mode, and the key table's keys in a choice list.
#include "ShellFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QFontMetrics>
#include <QImage>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

#include "Codec932.h"
#include "CommandIds.h"
#include "CustomFileSaveDlg.h"
#include "Dialog.h"
#include "Edit.h"
#include "ListBox.h"
#include "KeyboardPress.h"
#include "MDIChildWnd.h"
#include "ProfileStore.h"
#include "QueltDoc.h"
#include "QueltFrame.h"
#include "QueltHints.h"
#include "QueltView.h"
#include "StandardIds.h"
#include "Screenshot.h"
#include "VirtualKeys.h"

namespace {

class CardFormApp : public Shell {
protected:
    void SetUp() override {
        Shell::SetUp();
        platform_testing::ResetKeyboardState();
        GetProfileStore().WriteProfileString("System", "KeycustFile", QUELT_KEY_FILE);
    }
    void TearDown() override {
        platform_testing::SetDialogObserver(nullptr);
        platform_testing::ResetKeyboardState();
        Shell::TearDown();
    }
    // The card form of the active document window, when it is a card window.
    CQueltView* CardForm() {
        auto* frame = dynamic_cast<CQueltFrame*>(Main()->MDIGetActive());
        return frame ? dynamic_cast<CQueltView*>(frame->m_wndSplitter.GetPane(0, 1)) : nullptr;
    }
    void Press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        PressLikeKeyboard(Main()->GetWidget(), key, mods);
    }
    void Focus(CWnd* wnd) {
        QApplication::setActiveWindow(Main()->GetWidget());
        wnd->SetFocus();
        QApplication::processEvents();
    }
    static CString TextOf(CWnd* wnd) {
        CString s;
        wnd->GetWindowText(s);
        return s;
    }
    static std::pair<int, int> Selection(CWnd* edit) {
        int start = 0, end = 0;
        static_cast<CEdit*>(edit)->GetSel(start, end);
        return {start, end};
    }
    std::vector<std::string> QuestionsAsked() const {
        std::vector<std::string> texts;
        for (const auto& q : host.Questions()) texts.push_back(CStringToUtf8(q.text));
        return texts;
    }
};

// 項目内検索 opens its dialog and searches the value that had the focus before it; the next
// search goes on from the match it selected.
TEST_F(CardFormApp, FindInItemSearchesTheValueFocusedBeforeItsDialog) {
    ASSERT_TRUE(Start({WriteFile("find.qcsv", SJ("名前,メモ\r\nx,ABCabc\r\n").ToStdString())}));
    CQueltView* form = CardForm();
    ASSERT_NE(form, nullptr);
    CWnd* memo = form->m_pValues[1];
    Focus(memo);
    Press(Qt::Key_Home);
    int dialogs = 0;
    platform_testing::SetDialogObserver([&](UINT id, CDialog& d) {
        if (id != 235) return;
        ++dialogs;
        QApplication::processEvents();  // the dialog has become the active window
        ASSERT_EQ(QApplication::activeWindow(), d.GetWidget());
        d.SetDlgItemText(158, "abc");
        d.ClickButton(IDOK);
    });
    Press(Qt::Key_E, Qt::AltModifier);  // 編集
    Press(Qt::Key_Q);                   // 項目内検索(&Q)
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(QuestionsAsked(), std::vector<std::string>{}) << "no 項目を選択してください";
    EXPECT_EQ(Selection(memo), std::make_pair(0, 3)) << "letter case ignored: ABC";

    Press(Qt::Key_E, Qt::AltModifier);
    Press(Qt::Key_W);  // 項目内を次検索(&W)
    EXPECT_EQ(Selection(memo), std::make_pair(3, 6));
    host.Answer(IDOK);
    Main()->SendMessage(WM_COMMAND, ID_SEARCH_IN_ITEM_NEXT);
    EXPECT_EQ(QuestionsAsked(), std::vector<std::string>{"検索語が見つかりません"});
    EXPECT_EQ(dialogs, 1);
}

// 編集履歴の参照 shows each value on one row of its own: a value that holds a line break shows its
// two lines side by side, drawn as a one-line value is drawn, and keeps its line break.
TEST_F(CardFormApp, TheEditHistoryShowsAValueWithALineBreakOnOneRow) {
    const std::string file = "名前,住所\r\na,\"東京都\r\n千代田区\"\r\nb,大阪府\r\nc,京都府\r\n";
    ASSERT_TRUE(Start({WriteFile("history.qcsv", CStringFromUtf8(file.c_str()).ToStdString())}));
    // From the last card: the value with the line break comes last.
    GetProfileStore().WriteProfileInt("System", "HistorySort", 1);
    CQueltView* form = CardForm();
    ASSERT_NE(form, nullptr);
    Focus(form->m_pValues[1]);
    // The rows' ink: leftmost, rightmost, top and bottom pixels unlike the row's background,
    // relative to the row.
    struct Ink {
        int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;
    };
    std::vector<Ink> ink;
    CString third;
    int advance = 0;
    platform_testing::SetDialogObserver([&](UINT id, CDialog& d) {
        ASSERT_EQ(id, 1540u);
        auto* list = static_cast<CListBox*>(d.GetDlgItem(183));
        ASSERT_EQ(list->GetCount(), 3);
        list->GetText(2, third);
        QWidget* box = list->GetWidget();
        const QImage shown = box->grab().toImage();
        advance = QFontMetrics(box->font()).horizontalAdvance(QString::fromUtf8("東京都千代田区"));
        for (int row = 1; row <= 2; ++row) {  // row 0 is selected: another background
            CRect r;
            list->GetItemRect(row, &r);  // in the list's own coordinates
            const QRgb background = shown.pixel(r.right - 2, r.top + r.Height() / 2);
            Ink in;
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right - 4; ++x)
                    if (shown.pixel(x, y) != background) {
                        in.left = std::min(in.left, x);
                        in.right = std::max(in.right, x);
                        in.top = std::min(in.top, y - static_cast<int>(r.top));
                        in.bottom = std::max(in.bottom, y - static_cast<int>(r.top));
                    }
            ink.push_back(in);
        }
        d.ClickButton(IDCANCEL);
    });
    Main()->SendMessage(WM_COMMAND, ID_EDIT_HISTORY, 0);
    platform_testing::SetDialogObserver(nullptr);
    ASSERT_EQ(ink.size(), 2u);
    EXPECT_EQ(third, SJ("東京都\r\n千代田区")) << "the value itself keeps its line break";
    // Both lines on the row, as wide as the seven characters at least.
    EXPECT_GE(ink[1].right - ink[1].left, advance * 9 / 10);
    // As high as the one-line value's row above it, not two lines cut to the row.
    EXPECT_NEAR(ink[1].top, ink[0].top, 2);
    EXPECT_NEAR(ink[1].bottom, ink[0].bottom, 2);
}

// An aggregation over no shown card opens a document of items without a card; its card form
// shows the items, the values empty and closed to typing. The first card added opens them, and
// what is typed there is saved.
TEST_F(CardFormApp, ADocumentOfItemsWithoutACardShowsTheItemsAndTheFirstCardAddedTakesTyping) {
    ASSERT_TRUE(Start({Sample()}));
    // Two cards marked and filtered, both selected in the item list and taken out of the filter.
    Main()->SendMessage(WM_COMMAND, ID_MARK_TOGGLE);  // マークのON/OFF
    Main()->SendMessage(WM_COMMAND, ID_CARD_NEXT);  // 次のカード
    Main()->SendMessage(WM_COMMAND, ID_MARK_TOGGLE);
    Main()->SendMessage(WM_COMMAND, ID_DATA_FILTER_MARKED);  // マークしたカードを絞り込み
    ASSERT_EQ(ActiveDoc()->GetData().DisplayCardCount(), 2);
    CView* pane = ActiveDoc()->FindItemListView();
    ASSERT_NE(pane, nullptr);
    pane->SendMessage(WM_COMMAND, ID_EDIT_SELECT_ALL);    // 全て選択
    Main()->SendMessage(WM_COMMAND, ID_DATA_UNFILTER_THIS_CARD);  // このカードのみ絞り込み解除
    QApplication::processEvents();
    ASSERT_EQ(ActiveDoc()->GetData().DisplayCardCount(), 0);
    platform_testing::SetDialogObserver([](UINT id, CDialog& d) {
        if (id != 154) return;
        static_cast<CListBox*>(d.GetDlgItem(1000))->SetCurSel(0);  // key item 氏名
        d.ClickButton(IDOK);
    });
    Main()->SendMessage(WM_COMMAND, ID_DATA_AGGREGATE);  // 集計
    platform_testing::SetDialogObserver(nullptr);
    ASSERT_EQ(Children().size(), 2u);
    CQueltDoc* result = ActiveDoc();
    ASSERT_EQ(result->GetData().DisplayCardCount(), 0);
    const int items = result->GetData().GetItemCount();
    ASSERT_GT(items, 0);
    ASSERT_EQ(CardForm(), nullptr) << "the result opens as a list";

    Press(Qt::Key_F6);  // 一覧/ｶｰﾄﾞの切替
    CQueltView* form = CardForm();
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->m_nControlCount, items);
    for (int i = 0; i < items; ++i) {
        ASSERT_NE(form->m_pLabels[i], nullptr);
        ASSERT_NE(form->m_pValues[i], nullptr);
        EXPECT_TRUE(form->m_pLabels[i]->IsWindowVisible());
        EXPECT_TRUE(form->m_pValues[i]->IsWindowVisible());
        EXPECT_FALSE(form->m_pValues[i]->IsWindowEnabled()) << i;
        EXPECT_EQ(TextOf(form->m_pValues[i]), "");
        EXPECT_EQ(TextOf(form->m_pLabels[i]), result->GetData().m_header.GetValue(i));
    }
    EXPECT_EQ(QuestionsAsked(), std::vector<std::string>{})
        << "no message of a card out of range";
    SaveScreenshot(Main()->GetWidget(), "card-form-without-cards");

    Press(Qt::Key_C, Qt::AltModifier);  // カード
    Press(Qt::Key_A);                   // カードの追加(&A)
    ASSERT_EQ(result->GetData().DisplayCardCount(), 1);
    for (int i = 0; i < items; ++i) EXPECT_TRUE(form->m_pValues[i]->IsWindowEnabled()) << i;
    ASSERT_EQ(CWnd::GetFocus(), form->m_pValues[0]);
    Press(Qt::Key_X);
    Press(Qt::Key_Y);
    EXPECT_EQ(TextOf(form->m_pValues[0]), "xy");
    const std::string saved = files + "/result.qcsv";
    platform_testing::SetDialogObserver([&saved](UINT, CDialog& d) {
        static_cast<CCustomFileSaveDlg&>(d).SetFileNameText(saved.c_str());
        d.ClickButton(IDOK);
    });
    Press(Qt::Key_S, Qt::ControlModifier);  // saved under a name of its own
    EXPECT_EQ(result->GetData().GetItemValue(0, 0, FALSE, FALSE), "xy");
    EXPECT_FALSE(result->IsModified());
    EXPECT_NE(Slurp(saved).find("xy"), std::string::npos);
}

// Every key with a modifier that the key table binds reaches it from a choice list's edit as it
// does from a text value: Ctrl+Delete deletes the card (カードの削除) rather than a word, and
// Alt+Down moves the item down (項目を一つ下へ移動) rather than opening the list.
TEST_F(CardFormApp, TheKeyTablesKeysWithAModifierReachItFromAChoiceList) {
    ASSERT_TRUE(Start({Sample()}));
    CQueltDoc* doc = ActiveDoc();
    CItemProperty& kana = doc->GetData().m_header.GetItemProperty(1);
    kana.m_type = CItemProperty::kTypeChoice;
    kana.m_isProperty = 1;
    doc->UpdateAllViews(nullptr, kHintFormControls);
    CQueltView* form = CardForm();
    ASSERT_NE(form->GetEditControl(1), form->m_pValues[1]) << "a choice list's edit";
    ASSERT_EQ(form->GetEditControl(0), form->m_pValues[0]);
    const CString name = doc->GetData().m_header.GetValue(0);
    const CString kanaName = doc->GetData().m_header.GetValue(1);
    const CString postcode = doc->GetData().m_header.GetValue(2);
    // The clipboard keys of the key table do in a choice list what they do in any edit.
    Focus(form->GetEditControl(1));
    const CString kanaText = TextOf(form->GetEditControl(1));
    QGuiApplication::clipboard()->clear();
    Press(Qt::Key_A, Qt::ControlModifier);
    Press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), CStringToUtf8(kanaText));
    Press(Qt::Key_End);
    Press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(TextOf(form->GetEditControl(1)), kanaText + kanaText);
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(TextOf(form->GetEditControl(1)), kanaText);
    for (const int item : {0, 1}) {
        SCOPED_TRACE(item == 0 ? "text value" : "choice list");
        const int cards = doc->GetData().DisplayCardCount();
        CWnd* value = form->GetEditControl(item);
        Focus(value);
        Press(Qt::Key_End);
        const CString text = TextOf(value);
        host.Answer(IDOK);  // カードを削除します
        Press(Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(doc->GetData().DisplayCardCount(), cards - 1) << "the card was deleted";
        EXPECT_EQ(host.PendingAnswers(), 0);
        EXPECT_NE(TextOf(form->GetEditControl(item)), text)
            << "the next card is shown";
        EXPECT_EQ(doc->GetData().GetItemValue(0, item, FALSE, FALSE),
                  TextOf(form->GetEditControl(item)));
    }
    // The choice list, item 1, moves down below 郵便番号; no list dropped.
    Focus(form->GetEditControl(1));
    Press(Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "no list dropped";
    EXPECT_EQ(CString(doc->GetData().m_header.GetValue(0)), name);
    EXPECT_EQ(CString(doc->GetData().m_header.GetValue(1)), postcode);
    EXPECT_EQ(CString(doc->GetData().m_header.GetValue(2)), kanaName);
    // And the text value, item 0, moves down the same way.
    Focus(form->m_pValues[0]);
    Press(Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(CString(doc->GetData().m_header.GetValue(0)), postcode);
    EXPECT_EQ(CString(doc->GetData().m_header.GetValue(1)), name);
}

// In move mode a value whose text is selected up to its end (scrolled to show the end) and then
// resized shows its text from its start, on this card and the next.
TEST_F(CardFormApp, AResizeInMoveModeShowsTheValueFromItsStart) {
    ASSERT_TRUE(Start({Sample()}));
    CQueltView* form = CardForm();
    ASSERT_NE(form, nullptr);
    CWnd* address = form->m_pValues[3];
    auto* text = qobject_cast<QPlainTextEdit*>(address->GetWidget());
    ASSERT_NE(text, nullptr);
    const auto shown = [&] {
        return std::make_pair(text->horizontalScrollBar()->value(), text->verticalScrollBar()->value());
    };
    Focus(form->m_pValues[0]);
    Main()->SendMessage(WM_COMMAND, ID_OPTION_MOVE_MODE);  // 項目移動モード
    ASSERT_EQ(form->m_nMoveMode, 1);
    const CRect start = form->GetValueRectInForm(3);
    // Narrower than its text, selected up to its end: the end is in view.
    form->MoveControlItem(address, CRect(start.left, start.top, start.left + 100, start.bottom));
    Focus(address);
    ASSERT_EQ(form->Trackers().size(), 1u) << "the value is selected";
    Press(Qt::Key_Home);
    Press(Qt::Key_End, Qt::ShiftModifier);
    ASSERT_GT(shown().first, 0) << "scrolled to the end";

    // Its right handle dragged to the right: wider, still narrower than the text.
    CRect r;
    address->GetWindowRect(&r);
    form->ScreenToClient(&r);
    QWidget* view = form->GetWidget();
    const QPoint handle(r.right + 2, (r.top + r.bottom) / 2);
    const QPoint wider = handle + QPoint(80, 0);
    QCoreApplication::postEvent(view, new QMouseEvent(QEvent::MouseMove, QPointF(wider), QPointF(view->mapToGlobal(wider)),
                                                      Qt::NoButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(view, new QMouseEvent(QEvent::MouseButtonRelease, QPointF(wider),
                                                      QPointF(view->mapToGlobal(wider)), Qt::LeftButton,
                                                      Qt::NoButton, Qt::NoModifier));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(handle), QPointF(view->mapToGlobal(handle)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &press);
    QApplication::processEvents();
    CRect after;
    address->GetWindowRect(&after);
    ASSERT_EQ(after.Width(), r.Width() + 80) << "resized";
    SaveScreenshot(Main()->GetWidget(), "move-mode-resized-value");
    EXPECT_EQ(shown(), std::make_pair(0, 0)) << "the text from its start";

    Main()->SendMessage(WM_COMMAND, ID_CARD_NEXT);  // 次のカード
    QApplication::processEvents();
    EXPECT_EQ(TextOf(address), ActiveDoc()->GetData().GetItemValue(1, 3, FALSE, FALSE));
    EXPECT_EQ(shown(), std::make_pair(0, 0));
}

// A drag passing over a value scrolls it as the toolkit scrolls an edit under a drag, but never
// past its last line: after 北海道 is dragged from 住所 over the values below it into メモ in a
// window that is not maximised, 住所 and メール still show their text, on this card and on the
// next one reached by Alt+Right in a tiled window.
TEST_F(CardFormApp, ValuesADragPassesOverKeepShowingTheirText) {
    ASSERT_TRUE(Start({Sample()}));
    Main()->ShowWindow(SW_SHOW);
    Main()->MDIGetActive()->MDIRestore();
    QApplication::processEvents();
    CQueltView* form = CardForm();
    ASSERT_NE(form, nullptr);
    const int address = 3, mail = 5, memo = 7;
    const auto viewport = [&](int item) {
        auto* text = qobject_cast<QPlainTextEdit*>(form->m_pValues[item]->GetWidget());
        return text ? text->viewport() : nullptr;
    };
    // Whether the value's text is drawn: dark pixels where the edit paints its text.
    const auto drawn = [&](int item) {
        const QImage image = viewport(item)->grab().toImage();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128) return true;
        return false;
    };
    for (int item : {address, mail, memo}) ASSERT_NE(viewport(item), nullptr);
    ASSERT_TRUE(drawn(address));
    ASSERT_TRUE(drawn(mail));

    // The drag goes down from 住所 over 電話番号, メール and 誕生日 into メモ, lingering near the
    // lower edge of each value as a hand does.
    QMimeData dragged;
    dragged.setText(QString::fromUtf8("北海道"));
    for (int item = address; item <= memo; ++item) {
        QWidget* area = viewport(item);
        if (!area) continue;
        const QPoint low(area->width() / 2, area->height() - 2);
        QDragEnterEvent enter(low, Qt::MoveAction, &dragged, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(area, &enter);
        QDragMoveEvent move(low, Qt::MoveAction, &dragged, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(area, &move);
        QTest::qWait(250);
        if (item == memo) {
            QDropEvent drop(low, Qt::MoveAction, &dragged, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(area, &drop);
        } else {
            QDragLeaveEvent leave;
            QApplication::sendEvent(area, &leave);
        }
    }
    QApplication::processEvents();
    EXPECT_TRUE(drawn(address)) << "住所 after the drag";
    EXPECT_TRUE(drawn(mail)) << "メール after the drag";

    Main()->SendMessage(WM_COMMAND, ID_WINDOW_TILE_HORZ);
    Focus(form->m_pValues[0]);
    Press(Qt::Key_Right, Qt::AltModifier);
    ASSERT_EQ(ActiveDoc()->m_nCurrentCard, 1);
    EXPECT_TRUE(drawn(address)) << "住所 on the next card";
    EXPECT_TRUE(drawn(mail)) << "メール on the next card";
}

}  // namespace

namespace {

// An item moved or deleted from the card form while a list window of the same file is open: the
// card the form shows and writes into stays the one the user was on (the list follows it), and
// what is typed next goes into that card's value that has the focus, not into the first card's.
TEST_F(CardFormApp, AnItemCommandWithAListWindowOpenKeepsTheCardTypedInto) {
    const int zip = 2, address = 3;
    struct Case {
        const char* name;
        UINT command;
        int typedInto;  // the item that has the focus after the command, in the new order
        int before;     // that item's place before the command
    } cases[] = {{"move down", ID_ITEM_DOWN, zip + 1, zip}, {"delete", ID_ITEM_DELETE, zip, address}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Start({Sample()}));
        CMDIChildWnd* cards = Main()->MDIGetActive();
        Main()->SendMessage(WM_COMMAND, ID_VIEW_LIST, 0);
        QApplication::processEvents();
        ASSERT_EQ(Children().size(), 2u);
        Main()->MDIActivate(cards);
        QApplication::processEvents();
        for (int i = 0; i < 4; ++i) Main()->SendMessage(WM_COMMAND, ID_CARD_NEXT, 0);
        QApplication::processEvents();
        CQueltDoc* doc = ActiveDoc();
        ASSERT_EQ(doc->m_nCurrentCard, 4);
        CQueltView* form = CardForm();
        ASSERT_NE(form, nullptr);
        const CString fifth = doc->GetData().GetItemValue(4, c.before, FALSE, FALSE);
        const CString first = doc->GetData().GetItemValue(0, c.before, FALSE, FALSE);
        Focus(form->m_pValues[zip]);
        if (c.command == ID_ITEM_DELETE) host.Answer(IDOK);  // its question
        Main()->SendMessage(WM_COMMAND, c.command, 0);
        QApplication::processEvents();
        EXPECT_EQ(doc->m_nCurrentCard, 4) << "the command took the form to another card";
        EXPECT_EQ(TextOf(form->m_pValues[c.typedInto]), fifth);
        // Typed where the focus is, as a keyboard types, and saved.
        Press(Qt::Key_End);
        Press(Qt::Key_9);
        Press(Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(doc->GetData().GetItemValue(4, c.typedInto, FALSE, FALSE), fifth + "9");
        EXPECT_EQ(doc->GetData().GetItemValue(0, c.typedInto, FALSE, FALSE), first);
        Main()->DestroyWindow();
        app.reset();
    }
}

}  // namespace
