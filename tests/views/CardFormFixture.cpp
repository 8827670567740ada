/*
 * Builds and removes the card-form test setting. SetUp installs the test host and rich-item
 * factory, binds the image kit and shows a 900 by 700 top window. Open copies the fixture files
 * into the test folder, opens the card file in a CountingDoc and creates a CQueltView as a child
 * of top. TearDown undoes these steps in reverse and puts back the host and factory that were
 * installed before. The helpers read a value's shown text, type into an edit as a user would, and
 * show a card through the views' update hint.
 */
#include "CardFormFixture.h"

#include <QApplication>

#include "Codec932.h"
#include "CreateContext.h"
#include "ImageKit.h"

namespace cardform {

void CardForm::SetUp() {
    ProfileFixture::SetUp();
    // The previous host and factory are kept so that TearDown can restore them.
    previousHost = SetCardFormHost(&formHost);
    previousFactory = SetRichItemFactory(&factory);
    BindImageKit();
    ASSERT_TRUE(top.CreateEx(0, nullptr, "top", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 900, 700),
                             nullptr, 0));
    // Tests that check or move focus rely on top being the active window. Some tests set it again
    // after a file dialog.
    QApplication::setActiveWindow(top.GetWidget());
}

void CardForm::TearDown() {
    // The view and document go before top, the view's parent. The DeferredDelete flush finishes
    // widgets queued for deletion before the host and factory are swapped back.
    CloseView();
    top.DestroyWindow();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetRichItemFactory(previousFactory);
    SetCardFormHost(previousHost);
    ProfileFixture::TearDown();
}

CString CardForm::FixtureCopy(const std::string& name) {
    // The copy lives in the test folder, so tests can change it while the file under
    // QUELT_FIXTURES stays as it is.
    const std::string from = std::string(QUELT_FIXTURES) + "/cardform/" + name;
    Put(dir + "/" + name, Slurp(from));
    return CString((dir + "/" + name).c_str());
}

void CardForm::Open(const std::string& path) {
    OpenDocument(path);
    CreateView();
}

void CardForm::OpenDocument(const std::string& path) {
    CString file;
    // By default the layout file and the product list are copied into the same folder before
    // allkinds.csv, which is the file that gets opened.
    if (path.empty()) {
        FixtureCopy("allkinds.qcj");
        FixtureCopy("products.csv");
        file = FixtureCopy("allkinds.csv");
    } else {
        file = CString(path.c_str());
    }
    // CountingDoc holds a reference to snapshots, so the fixture's counter rises on every
    // SaveUndo.
    doc = std::make_unique<CountingDoc>(snapshots);
    doc->m_bAutoDelete = FALSE;  // the test owns it
    ASSERT_TRUE(doc->OnOpenDocument(file));
}

void CardForm::CreateView() {
    view = new CQueltView;
    CCreateContext context;
    context.m_pCurrentDoc = doc.get();
    ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 900, 700), &top,
                             1, &context));
    // OnInitialUpdate is called directly, and events are then processed so the controls exist and
    // are laid out before a test reads them.
    view->OnInitialUpdate();
    QApplication::processEvents();
}

void CardForm::CloseView() {
    // With no view, only the document is reset. The pointer is cleared so a second call does not
    // touch the destroyed view.
    if (view) view->DestroyWindow();
    view = nullptr;
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    doc.reset();
}

CString CardForm::Shown(int item) {
    CString text;
    // The item's edit is preferred, then its value control. An item with neither gives empty text.
    if (CEdit* edit = view->GetEditControl(item))
        edit->GetWindowText(text);
    else if (view->m_pValues[item])
        view->m_pValues[item]->GetWindowText(text);
    return text;
}

void CardForm::Type(int item, const char* utf8) {
    CEdit* edit = view->GetEditControl(item);
    ASSERT_NE(edit, nullptr) << item;
    edit->SetWindowText(CStringFromUtf8(utf8));
    // SetModify marks the text as changed by the user, which is what a write-back takes up.
    edit->SetModify(TRUE);
}

void CardForm::ShowCard(int card) {
    doc->m_nCurrentCard = card;
    // kHintFormShowValues goes to every view, so the form shows the card just made current.
    doc->UpdateAllViews(nullptr, kHintFormShowValues);
}

}  // namespace cardform
