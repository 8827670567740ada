// The card form as the document sees it: found by kind, writing back and showing values on the
// document's request, reporting the focused item, marking a read-only title at start-up.
#include <QApplication>

#include "CardFormFixture.h"
#include "Codec932.h"
#include "ColorDialog.h"
#include "CommandIds.h"
#include "Dialog.h"
#include "StandardIds.h"
#include "QueltDocView.h"
#include "TextSupport.h"

namespace cardform {
namespace {

// The document finds this form as its card view and has no grid view. DocViewOf gives the same
// form through the document-view interface that the later steps call.
TEST_F(CardForm, TheDocumentReachesTheFormThroughItsInterface) {
    Open();
    ASSERT_EQ(doc->FindCardView(), view);
    EXPECT_EQ(doc->FindGridView(), nullptr);
    IQueltDocView* form = CQueltDoc::DocViewOf(view);
    ASSERT_NE(form, nullptr);

    // The document's write-back stores the pending edit with one snapshot.
    Type(kName, "山田一郎");
    // Type leaves the edit marked modified, so the write-back stores it. CountingDoc counts that
    // as one snapshot, and the undo copy of card 0 still holds the value from before the edit.
    doc->WriteBackCardForms();
    EXPECT_EQ(U(Value(0, kName)), "山田一郎");
    EXPECT_EQ(snapshots, 1);
    EXPECT_EQ(U(doc->m_undo.CardAt(0)->GetValue(kName)), "山田太郎");
    doc->WriteBackCardForms();
    EXPECT_EQ(snapshots, 1) << "nothing left to write";

    // Show values: the controls follow the current card.
    doc->m_nCurrentCard = 1;
    // Setting m_nCurrentCard alone asks nothing of the form. ShowCardValues, called through the
    // interface, makes the controls and m_nShownCard follow card 1.
    form->ShowCardValues();
    EXPECT_EQ(Shown(kName), Value(1, kName));
    EXPECT_EQ(view->m_nShownCard, 1);
}

TEST_F(CardForm, TheFilePropertiesCommandPaintsTheFormInTheChosenColour) {
    Open();
    // This observer answers every modal dialog the command opens. Dialog 150 gets two button
    // clicks, and any other dialog is treated as the colour dialog and given the test colour.
    platform_testing::SetDialogObserver([](UINT id, CDialog& d) {
        if (id == 150) {
            d.ClickButton(168);
            d.ClickButton(IDOK);
        } else {
            static_cast<CColorDialog&>(d).SetCurrentColor(RGB(200, 30, 40));
            d.ClickButton(IDOK);
        }
    });
    doc->OnCmdMsg(ID_FILE_PROPERTIES, CN_COMMAND, nullptr, nullptr);
    // The observer is cleared at once, so dialogs opened later are not answered by this lambda.
    platform_testing::SetDialogObserver(nullptr);
    EXPECT_EQ(Data().m_property.m_backColor, RGB(200, 30, 40));
    // Pending events run before the grab, so the pixel at (2, 2) shows the repainted background.
    QApplication::processEvents();
    const QImage shot = view->GetWidget()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(2, 2), QColor(200, 30, 40));
}

TEST_F(CardForm, TheActiveItemIsTheFocusedControlsItem) {
    Open();
    IQueltDocView* form = CQueltDoc::DocViewOf(view);
    // Focus goes to top first, so no control of the form holds it.
    top.SetFocus();
    QApplication::processEvents();
    EXPECT_EQ(form->GetActiveItem(), -1) << "no control of the form has the focus";
    for (int item : {kMemo, kChoice, kAmount}) {
        // Each item is focused through its edit when GetEditControl gives one, and otherwise
        // through its value control. Events are processed so the focus change lands before the
        // query.
        if (CEdit* edit = view->GetEditControl(item))
            edit->SetFocus();
        else
            view->m_pValues[item]->SetFocus();
        QApplication::processEvents();
        EXPECT_EQ(form->GetActiveItem(), item);
    }
}

TEST_F(CardForm, StartUpMarksAReadOnlyTitle) {
    OpenDocument();
    doc->SetTitle("allkinds.csv");
    // Read-only is set after the file is opened but before CreateView, so the mark comes from the
    // view's start-up.
    doc->m_data.SetReadOnly(1);
    CreateView();
    EXPECT_EQ(U(doc->GetTitle()), "allkinds.csv(読み取り専用)");
}

TEST_F(CardForm, AWritableFileKeepsItsTitle) {
    OpenDocument();
    doc->SetTitle("allkinds.csv");
    // This is the same order as the read-only case but without SetReadOnly, so the title must come
    // back unchanged.
    CreateView();
    EXPECT_EQ(U(doc->GetTitle()), "allkinds.csv");
}

}  // namespace
}  // namespace cardform
