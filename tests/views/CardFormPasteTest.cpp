// The card form's paste: into the focused item's edit through the Unicode clipboard, with
// look-alikes for punctuation code page 932 lacks and '?' with a beep for what it cannot hold.
#include <QApplication>
#include <QClipboard>

#include "CardFormFixture.h"
#include "Codec932.h"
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
    view->SendMessage(WM_COMMAND, 57637, 0);
    CString text;
    edit->GetWindowText(text);
    EXPECT_EQ(U(text), "A-B～");
    const int beeps = platform_testing::BeepCount();
    QGuiApplication::clipboard()->setText(QString::fromUtf16(u"\U0001F600"));
    view->SendMessage(WM_COMMAND, 57637, 0);
    edit->GetWindowText(text);
    EXPECT_EQ(U(text), "A-B～?");
    EXPECT_EQ(platform_testing::BeepCount() - beeps, 1);
    // The value reaches the card by the write-back.
    doc->WriteBackCardForm();
    EXPECT_EQ(U(Value(0, kName)), "A-B～?");
}

}  // namespace
}  // namespace cardform
