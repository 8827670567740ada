// The card form over a file with every item kind: the controls it builds, the write-back with
// its snapshot, grouping and quoting, check boxes, browsing without changes, the hints.
#include <QApplication>
#include <QWidget>

#include "Button.h"
#include "CardFormFixture.h"
#include "Codec932.h"
#include "ComboBox.h"
#include "CommandIds.h"
#include "InputMethod.h"
#include "QueltEdit.h"
#include "QueltStatic.h"
#include "TextSupport.h"

namespace cardform {
namespace {

// Each item must get one label and one value control: label ids run from 5000 and value ids from
// 6000 by item index, so item 3 has label 5003 and value 6003. Every label is a CQueltStatic, and
// each value control's class follows its item kind.
TEST_F(CardForm, EveryItemGetsALabelAndAControlOfItsKind) {
    Open();
    ASSERT_EQ(view->m_nControlCount, kItemCount);
    for (int i = 0; i < kItemCount; ++i) {
        ASSERT_NE(view->m_pLabels[i], nullptr) << i;
        ASSERT_NE(view->m_pValues[i], nullptr) << i;
        EXPECT_EQ(view->m_pLabels[i]->GetDlgCtrlID(), 5000 + i);
        EXPECT_EQ(view->m_pValues[i]->GetDlgCtrlID(), 6000 + i);
        EXPECT_NE(dynamic_cast<CQueltStatic*>(view->m_pLabels[i]), nullptr);
    }
    EXPECT_NE(dynamic_cast<CQueltEdit*>(view->m_pValues[kName]), nullptr);
    EXPECT_NE(dynamic_cast<CComboBox*>(view->m_pValues[kChoice]), nullptr);
    // A choice item's value control is the combo box, but GetEditControl hands back its edit
    // child, and that child must be a CQueltEdit too.
    EXPECT_NE(dynamic_cast<CQueltEdit*>(view->GetEditControl(kChoice)), nullptr)
        << "a choice list's edit child is a CQueltEdit";
    EXPECT_NE(dynamic_cast<CButton*>(view->m_pValues[kDone]), nullptr);
    EXPECT_NE(RichItemControlOf(view->m_pValues[kBody]), nullptr);
    EXPECT_NE(RichItemControlOf(view->m_pValues[kPhoto]), nullptr);
    // An HTML item has no edit control, so GetEditControl returns null for it.
    EXPECT_EQ(view->GetEditControl(kBody), nullptr);

    // The first card, as the card data shows it.
    EXPECT_EQ(U(Shown(kName)), "山田太郎");
    // The memo's three lines reach the edit joined by CR LF pairs.
    EXPECT_EQ(U(Shown(kMemo)), "一行目\r\n二行目\r\n三行目");
    EXPECT_EQ(U(Shown(kChoice)), "A");
    EXPECT_EQ(U(Shown(kProductName)), "りんご") << "linked";
    EXPECT_EQ(U(Shown(kDouble)), "2000") << "calculated";
    EXPECT_EQ(static_cast<CButton*>(view->m_pValues[kDone])->GetCheck(), 1);
    EXPECT_TRUE(view->m_pValues[kProductName]->GetStyle() & ES_READONLY);
    EXPECT_TRUE(view->m_pValues[kDouble]->GetStyle() & ES_READONLY);
    EXPECT_TRUE(view->m_pValues[kMemo]->GetStyle() & ES_WANTRETURN);
    // A single-line item's edit must carry both ES_AUTOHSCROLL and ES_MULTILINE; masking with both
    // and comparing to both fails if either is missing.
    EXPECT_EQ(view->m_pValues[kName]->GetStyle() & (ES_AUTOHSCROLL | ES_MULTILINE),
              DWORD{ES_AUTOHSCROLL | ES_MULTILINE});

    // HTML: the page with the card file as its base; the preview: its file beside the card file.
    auto* body = static_cast<RecordingRich*>(view->m_pValues[kBody]);
    // The page must equal what MakeHtmlItemPage builds from the document path and the stored
    // markup, and the control must keep the document path as its base.
    EXPECT_EQ(body->page, MakeHtmlItemPage(doc->GetPathName(), SJ("<b>太字</b>")));
    EXPECT_EQ(body->documentPath, doc->GetPathName());
    auto* photo = static_cast<RecordingRich*>(view->m_pValues[kPhoto]);
    EXPECT_EQ(photo->imagePath, CString((dir + "/photo1.png").c_str()));
    // A positive reload count shows the preview loaded its image at least once.
    EXPECT_GT(photo->reloads, 0);
}

// Calling OnInitialUpdate again must not add a second set of labels and values, nor grow the combo
// edit list.
TEST_F(CardForm, ASecondInitialUpdateBuildsTheControlsOnce) {
    Open();
    // The label and value windows in the form, by their ids.
    const auto controls = [&] {
        int count = 0;
        for (QWidget* w : view->GetWidget()->findChildren<QWidget*>()) {
            CWnd* wnd = CWnd::FromHandlePermanent(CWnd::HandleOf(w));
            const int id = wnd ? wnd->GetDlgCtrlID() : 0;
            // Only a widget that is its CWnd's own widget counts, and only ids from 5000 to 6299
            // count, which covers labels (5000+) and values (6000+).
            if (wnd && wnd->GetWidget() == w && id >= 5000 && id < 6300) ++count;
        }
        return count;
    };
    ASSERT_EQ(controls(), 2 * kItemCount);
    const auto comboEdits = view->m_comboEdits.GetCount();
    view->OnInitialUpdate();
    // Flushing deferred deletes removes widgets scheduled for deletion, so they are gone before
    // the recount.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(controls(), 2 * kItemCount);
    EXPECT_EQ(view->m_comboEdits.GetCount(), comboEdits);
    EXPECT_EQ(view->m_nControlCount, kItemCount);
    EXPECT_EQ(U(Shown(kName)), "山田太郎");
}

// A stored item keeps its rectangles; the other items are placed automatically.
TEST_F(CardForm, StoredAndAutomaticPlaces) {
    Open();
    // The stored rectangles; the value, lower than a line and a quarter, is raised to one.
    EXPECT_EQ(view->GetLabelRectInForm(kAmount), CRect(420, 16, 520, 36));
    const CRect amount = view->GetValueRectInForm(kAmount);
    EXPECT_EQ(amount.left, 420);
    EXPECT_EQ(amount.top, 40);
    EXPECT_EQ(amount.right, 560);
    // Only a lower bound is checked here; the exact height depends on the line height.
    EXPECT_GE(amount.Height(), 20);
    // Automatic items stack from top to bottom with their values right of the labels.
    int previousBottom = 0;
    // previousBottom starts at 0. After each item it becomes the lower of the label's and the
    // value's bottoms, so the next label must start at or below both.
    for (int i : {kName, kMemo, kChoice, kProduct, kDone}) {
        const CRect label = view->GetLabelRectInForm(i);
        const CRect value = view->GetValueRectInForm(i);
        EXPECT_EQ(label.left, 5) << i;
        EXPECT_GT(value.left, label.right - 1) << i;
        EXPECT_GE(label.top, previousBottom) << i;
        previousBottom = std::max(label.bottom, value.bottom);
    }
    EXPECT_GT(view->GetValueRectInForm(kMemo).Height(), 2 * view->GetValueRectInForm(kName).Height())
        << "three lines";
}

// An item marked hidden is created without WS_VISIBLE.
TEST_F(CardForm, HiddenItemsHideUnlessTheSwitchIsOff) {
    Open();
    EXPECT_FALSE(view->m_pLabels[kSecret]->GetStyle() & WS_VISIBLE);
    EXPECT_FALSE(view->m_pValues[kSecret]->GetStyle() & WS_VISIBLE);
    view->m_bHideHiddenItems = FALSE;
    // The rebuild hint lays the form out again, and this time it reads the switch, now off.
    doc->UpdateAllViews(nullptr, kHintFormRebuild);
    EXPECT_TRUE(view->m_pLabels[kSecret]->GetStyle() & WS_VISIBLE);
    EXPECT_TRUE(view->m_pValues[kSecret]->GetStyle() & WS_VISIBLE);
    EXPECT_EQ(U(Shown(kSecret)), "秘密1");
}

// Two typed values written back by one SaveEditControl must cost one snapshot. The list and the
// pane must each be told once.
TEST_F(CardForm, TwoEditsGiveOneSnapshotAndOneUndoRestoresBoth) {
    Open();
    Type(kName, "山田一郎");
    Type(kMemo, "新しいメモ");
    view->SaveEditControl();
    EXPECT_EQ(snapshots, 1);
    EXPECT_EQ(U(Value(0, kName)), "山田一郎");
    EXPECT_EQ(U(Value(0, kMemo)), "新しいメモ");
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->m_nListWriteBack, 1);
    EXPECT_EQ(doc->m_nPaneWriteBack, 1);

    // With no edit still modified, a second save writes nothing and takes no snapshot.
    view->SaveEditControl();
    EXPECT_EQ(snapshots, 1) << "nothing left to write";

    // Swapping the data with the undo copy restores the state before the single snapshot, so both
    // old values come back at once.
    doc->m_data.Exchange(doc->m_undo);
    EXPECT_EQ(U(Value(0, kName)), "山田太郎");
    EXPECT_EQ(U(Value(0, kMemo)), "一行目\r\n二行目\r\n三行目");
}

// 1234567 is stored and shown as 1,234,567. Because the grouped value contains commas, it is
// quoted. With quartAlert 0 this happens without a question.
TEST_F(CardForm, DigitGroupingAndTheCommaRule) {
    Open();
    Type(kAmount, "1234567");
    view->SaveEditControl();
    EXPECT_EQ(U(Value(0, kAmount)), "1,234,567");
    EXPECT_EQ(U(Shown(kAmount)), "1,234,567") << "written back into the edit";
    EXPECT_TRUE(Data().CardAt(0)->GetQuoteFlag(kAmount)) << "System/QuartAlert 0 quotes at once";
    EXPECT_TRUE(host.Questions().empty());

    // QuartAlert 1, answered Cancel: written, not quoted.
    formHost.switches.quartAlert = 1;
    // host.Answer queues the reply for the next question the form asks.
    ShowCard(1);
    host.Answer(IDCANCEL);
    Type(kName, "鈴木,花子");
    view->SaveEditControl();
    ASSERT_EQ(host.Questions().size(), 1u);
    EXPECT_EQ(U(host.Questions()[0].text),
              "項目内容にカンマが含まれています。\n項目をダブルクォーテーションで囲みますか？");
    EXPECT_EQ(U(Value(1, kName)), "鈴木,花子");
    // Cancel means the value is still written, with its comma, but the quote flag stays off.
    EXPECT_FALSE(Data().CardAt(1)->GetQuoteFlag(kName));
}

// Card 0's check box starts checked, so one click clears it and stores "0" at once. A click takes
// no snapshot, and it leaves nothing for SaveEditControl to write.
TEST_F(CardForm, ACheckBoxClickWritesAtOnceWithoutASnapshot) {
    Open();
    auto* box = static_cast<CButton*>(view->m_pValues[kDone]);
    box->SendMessage(BM_CLICK);
    QApplication::processEvents();
    EXPECT_EQ(box->GetCheck(), 0);
    EXPECT_EQ(U(Value(0, kDone)), "0");
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(snapshots, 0);
    view->SaveEditControl();
    EXPECT_EQ(snapshots, 0) << "nothing left to write";
}

// Every card's values are recorded first. Then each card is shown twice, with focus moved between
// the check box and the name edit. Any write-back caused by focus loss or showing would make the
// document modified or take a snapshot.
TEST_F(CardForm, BrowsingEveryCardWritesNothing) {
    Open();
    std::vector<std::vector<std::string>> before;
    for (int c = 0; c < Data().DisplayCardCount(); ++c) {
        before.emplace_back();
        for (int i = 0; i < kItemCount; ++i) before.back().push_back(U(Value(c, i)));
    }
    for (int round = 0; round < 2; ++round) {
        for (int c = 0; c < Data().DisplayCardCount(); ++c) {
            view->SaveEditControl();
            ShowCard(c);
            view->m_pValues[kDone]->SetFocus();
            view->m_pValues[kName]->SetFocus();
            QApplication::processEvents();
        }
    }
    view->SaveEditControl();
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(snapshots, 0);
    // Calculated items keep the results the card data stores when it shows them.
    for (int c = 0; c < Data().DisplayCardCount(); ++c)
        for (int i = 0; i < kItemCount; ++i) {
            if (i != kDouble) {
                EXPECT_EQ(U(Value(c, i)), before[c][i]) << c << i;
            }
        }
    // Card 2's check box has an empty value; showing it must not turn that into "0".
    EXPECT_EQ(U(Value(2, kDone)), "") << "an empty check box value stays empty";
}

// The rich control's text is ignored until userEdited is set. Once it is, the text is stored
// without its line breaks: "<b>x</b>\r\n<i>y</i>\n" becomes "<b>x</b><i>y</i>".
TEST_F(CardForm, AnHtmlItemWritesOnlyWhatTheUserEdited) {
    Open();
    auto* body = static_cast<RecordingRich*>(view->m_pValues[kBody]);
    body->body = "<b>x</b>\r\n<i>y</i>\n";
    view->SaveEditControl();
    EXPECT_EQ(U(Value(0, kBody)), "<b>太字</b>") << "not edited by the user";
    body->userEdited = TRUE;
    view->SaveEditControl();
    EXPECT_EQ(U(Value(0, kBody)), "<b>x</b><i>y</i>");
    EXPECT_EQ(snapshots, 1);
}

// Writing back an amount of 300 must refresh the calculated item to 600 in the same save.
TEST_F(CardForm, ACalculatedOrLinkedItemShowsTheNewResultAtOnce) {
    Open();
    Type(kAmount, "300");
    view->SaveEditControl();
    EXPECT_EQ(U(Shown(kDouble)), "600");

    auto* combo = static_cast<CComboBox*>(view->m_pValues[kProduct]);
    ASSERT_EQ(combo->GetCount(), 2);
    combo->SetCurSel(1);
    // This sends the combo's selection-change notification by hand, with the value control's id
    // 6000 + kProduct and the combo's handle. Choosing entry 1 stores "P2", and the linked name
    // item shows みかん.
    view->SendMessage(WM_COMMAND, MAKEWPARAM(6000 + kProduct, CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(combo->m_hWnd));
    EXPECT_EQ(U(Value(0, kProduct)), "P2");
    EXPECT_EQ(U(Shown(kProductName)), "みかん");
}

// Card 2, the last card, is deleted while shown. The count hint must pull the current card back to
// 1 and set the slider's range to 0..1.
TEST_F(CardForm, CardCountHints) {
    Open();
    ShowCard(2);
    Data().DeleteCard(2);
    doc->UpdateAllViews(nullptr, kHintFormCardCount | kHintFormShowValues);
    EXPECT_EQ(doc->m_nCurrentCard, 1) << "the new last card";
    EXPECT_EQ(view->m_nShownCard, 1);
    EXPECT_EQ(U(Shown(kName)), "鈴木花子");
    int low = -1, high = -1;
    view->GetScrollRange(SB_HORZ, &low, &high);
    EXPECT_EQ(high, 1);

    // A card added without the count hint still widens the slider at the next showing.
    Data().AddEmptyCard();
    // No count hint was sent after the card was added; showing card 2 alone must widen the range
    // to 0..2 and move the slider to 2.
    ShowCard(2);
    view->GetScrollRange(SB_HORZ, &low, &high);
    EXPECT_EQ(high, 2);
    EXPECT_EQ(view->GetScrollPos(SB_HORZ), 2);
}

// The items stand on the form without a card, closed to typing, and open once there is one.
TEST_F(CardForm, AFileWithoutCardsShowsItsItemsClosedUntilItHasOne) {
    // The file holds items a and b with one card; deleting that card leaves none.
    Put(dir + "/empty.csv", "a,b\r\n1,2\r\n");
    OpenDocument(dir + "/empty.csv");
    Data().DeleteCard(0);
    CreateView();
    ASSERT_EQ(Data().DisplayCardCount(), 0);
    EXPECT_EQ(view->m_nControlCount, 2);
    EXPECT_FALSE(view->m_pValues[0]->IsWindowEnabled());
    EXPECT_EQ(U(Shown(0)), "");
    // With no card, the controls are still built once and disabled, with empty text.
    EXPECT_EQ(view->m_nInitialised, 1);
    view->MoveWindow(0, 0, 700, 500);  // a size change without a card

    Data().AddEmptyCard();
    doc->UpdateAllViews(nullptr, kHintFormCardCount | kHintFormShowValues);
    EXPECT_EQ(view->m_nControlCount, 2);
    EXPECT_TRUE(view->m_pValues[0]->IsWindowEnabled());
    view->MoveWindow(0, 0, 800, 600);
    // After a card arrives, a resize still lays out the automatic items with their labels at x =
    // 5.
    EXPECT_EQ(view->GetLabelRectInForm(0).left, 5);
}

// A current card of 7 is past the last card. Showing it asks one error question, and the form
// keeps card 0's values.
TEST_F(CardForm, ShowingACardPastTheEndIsRefused) {
    Open();
    doc->m_nCurrentCard = 7;
    host.Answer(IDOK);
    view->ShowActiveCard();
    ASSERT_EQ(host.Questions().size(), 1u);
    EXPECT_EQ(U(host.Questions()[0].text), "Error:カードの範囲を超えています");
    EXPECT_EQ(U(Shown(kName)), "山田太郎");
}

// Closing the view stores the item length mode and the fixed length under the profile's View
// section.
TEST_F(CardForm, ItemLengthSettingsAreWrittenBackWhenTheFormCloses) {
    Open();
    view->m_nItemLenMode = 3;
    view->m_nFixLen = 25;
    CloseView();
    EXPECT_EQ(Store().GetProfileInt("View", "CItemLen", -1), 3u);
    EXPECT_EQ(Store().GetProfileInt("View", "FixLen", -1), 25u);
}

}  // namespace
}  // namespace cardform

namespace cardform {
namespace {

// focusOn first focuses the choice item and then the target. Each call is therefore a fresh focus
// arrival, and it reports whether the input method is open afterwards.
TEST_F(CardForm, TheInputMethodFollowsTheItem) {
    Open();
    const auto focusOn = [&](int item) {
        view->m_pValues[kChoice]->SetFocus();
        view->m_pValues[item]->SetFocus();
        QApplication::processEvents();
        HIMC imc = ImmGetContext(view->m_pValues[item]->m_hWnd);
        const BOOL open = ImmGetOpenStatus(imc);
        ImmReleaseContext(view->m_pValues[item]->m_hWnd, imc);
        return open;
    };
    Data().m_header.GetItemProperty(kAmount).m_ime = 2;
    EXPECT_FALSE(focusOn(kAmount)) << "Ime 2 closes it";
    Data().m_header.GetItemProperty(kAmount).m_ime = 1;
    EXPECT_TRUE(focusOn(kAmount)) << "Ime 1 opens it";
    // Ime 2 closes the input method first, so the Ime 0 check starts from a closed state.
    Data().m_header.GetItemProperty(kAmount).m_ime = 2;
    focusOn(kAmount);
    Data().m_header.GetItemProperty(kAmount).m_ime = 0;
    EXPECT_FALSE(focusOn(kAmount)) << "Ime 0 leaves it as it is";
    formHost.switches.defaultIme = 1;
    EXPECT_TRUE(focusOn(kAmount)) << "Ime 0 with System/DefaultIme opens it";
    // The name edit's input method is closed beforehand, so an open state after focusing can only
    // come from DefaultIme.
    HIMC imc = ImmGetContext(view->m_pValues[kName]->m_hWnd);
    ImmSetOpenStatus(imc, FALSE);
    EXPECT_TRUE(focusOn(kName)) << "no own settings: System/DefaultIme opens it";
}

TEST_F(CardForm, AControlFocusedByKeyboardIsScrolledIntoView) {
    Open();
    // At 300 pixels tall, the lower items lie below the visible area, and the form starts
    // unscrolled.
    view->MoveWindow(0, 0, 600, 300);
    QApplication::processEvents();
    EXPECT_EQ(view->GetScrollPos(SB_VERT), 0);
    // This command marks the next focus change as coming from the keyboard, so focusing kDouble
    // must scroll the form until the control lies inside the client area.
    view->SendMessage(WM_COMMAND, ID_FORM_FOCUS_BY_KEYBOARD);
    view->m_pValues[kDouble]->SetFocus();
    QApplication::processEvents();
    EXPECT_GT(view->GetScrollPos(SB_VERT), 0);
    CRect control, client;
    view->m_pValues[kDouble]->GetWindowRect(&control);
    view->ScreenToClient(&control);
    view->GetClientRect(&client);
    EXPECT_GE(control.top, client.top);
    EXPECT_LE(control.bottom, client.bottom);

    // Focus by the mouse leaves the form where it is.
    const int pos = view->GetScrollPos(SB_VERT);
    // A plain SetFocus is not keyboard focus, so the scroll position must stay where it was.
    view->m_pValues[kName]->SetFocus();
    QApplication::processEvents();
    EXPECT_EQ(view->GetScrollPos(SB_VERT), pos);
}

}  // namespace
}  // namespace cardform
