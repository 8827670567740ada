// The card form's paste: into the focused item's edit through the Unicode clipboard, with
// look-alikes for punctuation code page 932 lacks and, for what it cannot hold, a question first.
#include <QApplication>
#include <QClipboard>

#include "CardFormFixture.h"
#include "Codec932.h"
#include "StandardIds.h"
#include "TextSupport.h"
#include "Wnd.h"

namespace cardform {
namespace {

TEST_F(CardForm, PasteGoesIntoTheFocusedItemsEdit) {
    Open();
    CEdit* edit = view->GetEditControl(kName);
    ASSERT_NE(edit, nullptr);
    edit->SetFocus();
    QApplication::processEvents();
    edit->SetWindowText("");
    QGuiApplication::clipboard()->setText(QString::fromUtf16(u"A\u2013B\u301C"));
    view->SendMessage(WM_COMMAND, ID_EDIT_PASTE, 0);
    CString text;
    edit->GetWindowText(text);
    EXPECT_EQ(U(text), "A-B～");
    // A character code page 932 lacks is named first: Cancel pastes nothing, OK puts '?'.
    QGuiApplication::clipboard()->setText(QString::fromUtf16(u"\U0001F600"));
    host.Answer(IDCANCEL);
    view->SendMessage(WM_COMMAND, ID_EDIT_PASTE, 0);
    edit->GetWindowText(text);
    EXPECT_EQ(U(text), "A-B～");
    host.Answer(IDOK);
    view->SendMessage(WM_COMMAND, ID_EDIT_PASTE, 0);
    edit->GetWindowText(text);
    EXPECT_EQ(U(text), "A-B～?");
    EXPECT_EQ(U(host.Questions().back().text),
              "貼り付けるテキストにはシフトJISで保存できない文字が1文字含まれています（U+1F600）。"
              "「?」に置き換えて貼り付けますか？");
    // The value reaches the card by the write-back.
    doc->WriteBackCardForms();
    EXPECT_EQ(U(Value(0, kName)), "A-B～?");
}

}  // namespace
}  // namespace cardform
