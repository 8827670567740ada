// Files dropped on the card form and file lists pasted into it, delivered as the toolkit
// delivers a drag from the desktop.
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include "CardFormFixture.h"
#include "Clipboard.h"
#include "Codec932.h"
#include "Collections.h"
#include "MessageMap.h"
#include "StandardIds.h"
#include "TextSupport.h"

namespace cardform {
namespace {

// The main window: keeps the files dropped on it.
class MainCatcher : public CWnd {
public:
    std::vector<std::string> files;
    void OnDropFiles(HDROP drop) {
        CStringArray names;
        CQueltView::GetFileListFromDrop(drop, names);
        DragFinish(drop);
        for (int i = 0; i < names.GetSize(); ++i) files.push_back(U(names[i]));
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(MainCatcher, CWnd)
ON_WM_DROPFILES()
END_MESSAGE_MAP()

class CardFormDrop : public CardForm {
protected:
    void SetUp() override {
        CardForm::SetUp();
        ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_OVERLAPPED, CRect(0, 0, 10, 10), nullptr, 0));
        formHost.main = &main;
    }
    void TearDown() override {
        formHost.main = nullptr;
        main.DestroyWindow();
        CardForm::TearDown();
    }
    // Local files as the desktop gives them: encoded addresses.
    static QList<QUrl> Files(std::initializer_list<const char*> utf8Paths) {
        QList<QUrl> urls;
        for (const char* p : utf8Paths) urls << QUrl::fromLocalFile(QString::fromUtf8(p));
        return urls;
    }
    // Lets the addresses go over a window (by default at its middle). As the toolkit does, the
    // drag goes to the window or the nearest widget around it that takes drops; true when it
    // was taken.
    static bool DropOn(CWnd* wnd, const QList<QUrl>& urls, QPoint at = QPoint(-1, -1)) {
        QWidget* w = wnd->GetWidget();
        if (at.x() < 0) at = w->rect().center();
        while (w && !w->acceptDrops()) {
            at = w->mapToParent(at);
            w = w->parentWidget();
        }
        if (!w) return false;
        QMimeData mime;
        mime.setUrls(urls);
        mime.setText(urls.isEmpty() ? QString() : urls.first().toString());
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &enter);
        if (!enter.isAccepted()) return false;
        QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &drop);
        QApplication::processEvents();
        return drop.isAccepted();
    }
    int Target() { return Data().m_header.GetItemProperty(kPhoto).m_previewItem; }

    MainCatcher main;
};

TEST_F(CardFormDrop, AFileDroppedOnAnImageItemBecomesItsFileName) {
    Open();
    ASSERT_GE(Target(), 0);
    const CString before = Value(0, Target());
    // Two files: refused with the paste's message.
    host.Answer(IDOK);
    EXPECT_TRUE(DropOn(view->m_pValues[kPhoto], Files({"/tmp/a.png", "/tmp/b.png"})));
    ASSERT_EQ(host.Questions().size(), 1u);
    EXPECT_EQ(U(host.Questions().back().text), "複数ファイルの貼り付けはできません");
    EXPECT_EQ(Value(0, Target()), before);
    EXPECT_EQ(snapshots, 0);
    EXPECT_FALSE(doc->IsModified());

    // One, its address decoded (blanks, "%", a line break): one snapshot, the file modified.
    EXPECT_TRUE(DropOn(view->m_pValues[kPhoto], Files({"/tmp/写 真\n100%.png"})));
    EXPECT_EQ(U(Value(0, Target())), "/tmp/写 真\n100%.png");
    EXPECT_EQ(snapshots, 1);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(main.files.empty());
}

TEST_F(CardFormDrop, FilesDroppedElsewhereGoToTheMainWindowNotIntoAnEdit) {
    Open();
    const CString name = Value(0, kName);
    EXPECT_TRUE(DropOn(view->GetEditControl(kName), Files({"/tmp/a.qcsv", "/tmp/b c.qcsv"})));
    EXPECT_EQ(main.files, (std::vector<std::string>{"/tmp/a.qcsv", "/tmp/b c.qcsv"}));
    // The edit took nothing as text; the card is as it was.
    EXPECT_EQ(Shown(kName), name);
    EXPECT_EQ(Value(0, kName), name);
    EXPECT_EQ(snapshots, 0);

    // Beside the controls, and over a choice list's edit.
    main.files.clear();
    const QSize size = view->GetWidget()->size();
    EXPECT_TRUE(DropOn(view, Files({"/tmp/x.qcsv"}), QPoint(size.width() - 30, size.height() - 30)));
    EXPECT_TRUE(DropOn(view->m_pValues[kChoice], Files({"/tmp/y.qcsv"})));
    EXPECT_EQ(main.files, (std::vector<std::string>{"/tmp/x.qcsv", "/tmp/y.qcsv"}));
}

TEST_F(CardFormDrop, ANameCodePage932CannotHoldIsAClearErrorNeverAnotherFile) {
    Open();
    const CString before = Value(0, Target());
    // Dropped: the name that cannot be held is reported; nothing reaches the item.
    host.Answer(IDOK);
    EXPECT_TRUE(DropOn(view->m_pValues[kPhoto], Files({"/tmp/\xF0\x9F\x98\x80.png"})));
    ASSERT_EQ(host.Questions().size(), 1u);
    EXPECT_EQ(U(host.Questions().back().text), "このファイル名は扱えません - /tmp/?.png");
    EXPECT_EQ(Value(0, Target()), before);

    // Pasted: the same message, and the paste changes nothing even beside a good name (an
    // address that is no file is left out).
    auto* mime = new QMimeData;
    mime->setUrls({QUrl("https://example.com/a.png"), QUrl::fromLocalFile("/tmp/good.png"),
                   QUrl::fromLocalFile("/tmp/\xF0\x9F\x98\x80.png")});
    QGuiApplication::clipboard()->setMimeData(mime);
    view->m_pValues[kPhoto]->SetFocus();
    QApplication::processEvents();
    auto* tile = static_cast<RecordingRich*>(view->m_pValues[kPhoto]);
    tile->hasFocus = TRUE;
    host.Answer(IDOK);
    view->SendMessage(WM_COMMAND, ID_EDIT_PASTE, 0);
    ASSERT_EQ(host.Questions().size(), 2u);
    EXPECT_EQ(U(host.Questions().back().text), "このファイル名は扱えません - /tmp/?.png");
    EXPECT_EQ(Value(0, Target()), before);
    EXPECT_EQ(snapshots, 0);
    EXPECT_FALSE(doc->IsModified());
    tile->hasFocus = FALSE;
}

}  // namespace
}  // namespace cardform
