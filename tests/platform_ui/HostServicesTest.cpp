// The toolkit's host services: questions with the system's button texts, progress with cancel,
// the wait cursor.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QProgressDialog>
#include <QStyle>
#include <QTimer>

#include "Codec932.h"
#include "Dialog.h"
#include "QtHostServices.h"
#include "WinApp.h"

namespace {

// Presses the button with the given text in the message box that is about to open.
void PressLater(const char* textUtf8, QString* seenText) {
    QTimer::singleShot(0, [textUtf8, seenText] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        *seenText = box->text();
        for (QAbstractButton* b : box->buttons())
            if (b->text() == QString::fromUtf8(textUtf8)) b->click();
    });
}

TEST(QtHost, QuestionsAnswerWithTheButtonPressed) {
    CQtHostServices host;
    IHostServices* previous = SetHostServices(&host);
    QString seen;
    PressLater("いいえ(&N)", &seen);
    EXPECT_EQ(AfxMessageBox(CStringFromUtf8("保存しますか？"), MB_YESNOCANCEL | MB_ICONQUESTION),
              IDNO);
    EXPECT_EQ(seen, QString::fromUtf8("保存しますか？"));
    PressLater("キャンセル", &seen);
    EXPECT_EQ(host.MessageBox("x", "", MB_OKCANCEL), IDCANCEL);
    SetHostServices(previous);
}

TEST(QtHost, AShortMessageLeavesRoomForItsCaption) {
    CQtHostServices host;
    int width = 0;
    QTimer::singleShot(0, [&width] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        width = box->width();
        box->buttons().front()->click();
    });
    const char* caption = "QUELT for Windows: a caption longer than its message";
    host.MessageBox("x", caption, MB_OK);
    QFont bold = QApplication::font();
    bold.setBold(true);
    // The caption, and three title bar buttons beside it.
    const int buttons = 3 * QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
    EXPECT_GT(width, QFontMetrics(bold).horizontalAdvance(QString::fromUtf8(caption)) + buttons);
}

TEST(QtHost, AMessageBoxAfterADialogStandsOverTheMainWindowWhichIsActiveAgainAfterIt) {
    CQtHostServices host;
    IHostServices* previous = SetHostServices(&host);
    CWinApp app("test");
    CWnd main;
    ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_OVERLAPPED | WS_VISIBLE,
                              CRect(20, 30, 320, 230), nullptr, 0));
    app.m_pMainWnd = &main;
    QApplication::processEvents();
    // The user worked in a dialog (the active window) and pressed OK; a message follows at once,
    // before the desktop has made any other window active.
    platform_testing::SetDialogObserver([](UINT, CDialog& d) {
        QApplication::processEvents();
        ASSERT_EQ(QApplication::activeWindow(), d.GetWidget());
        d.ClickButton(IDOK);
    });
    CDialog dlg(102, &main);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    platform_testing::SetDialogObserver(nullptr);
    QPoint boxCentre;
    QTimer::singleShot(0, [&boxCentre] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        boxCentre = box->frameGeometry().center();
        box->buttons().front()->click();
    });
    AfxMessageBox("done", MB_OK);
    QApplication::processEvents();
    const QPoint mainCentre = main.GetWidget()->frameGeometry().center();
    EXPECT_LE((boxCentre - mainCentre).manhattanLength(), 2)
        << boxCentre.x() << "," << boxCentre.y() << " for " << mainCentre.x() << "," << mainCentre.y();
    EXPECT_EQ(QApplication::activeWindow(), main.GetWidget());
    app.m_pMainWnd = nullptr;
    main.DestroyWindow();
    SetHostServices(previous);
}

TEST(QtHost, ProgressCancelAndWaitCursor) {
    CQtHostServices host;
    host.BeginProgress("read", "file", 0, 100, true);
    host.SetProgressPos(50);
    EXPECT_FALSE(host.IsProgressCancelled());
    auto* dlg = QApplication::activeModalWidget()
                    ? qobject_cast<QProgressDialog*>(QApplication::activeModalWidget())
                    : nullptr;
    if (!dlg) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<QProgressDialog*>(w)) dlg = p;
    }
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->value(), 50);
    dlg->cancel();
    EXPECT_TRUE(host.IsProgressCancelled());
    host.EndProgress();
    EXPECT_FALSE(host.IsProgressCancelled());

    host.BeginWaitCursor();
    host.BeginWaitCursor();
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    host.EndWaitCursor();
    host.EndWaitCursor();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
