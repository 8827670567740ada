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
#include "QtText.h"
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

// A message shows its own words whole however long the texts it quotes: a line longer than
// kMessageLineLimit characters shows its first and last characters around "…"; of a message
// of more lines than fit, the first and the last lines show, with a line "…" between.
TEST(QtHost, AMessageKeepsItsOwnWordsAroundALongQuotedText) {
    CQtHostServices host;
    const QString ellipsis(QChar(0x2026));
    const int limit = static_cast<int>(kMessageLineLimit);
    // A line too long: its first limit / 2 - 1 characters, "…", its last limit / 2.
    const auto cut = [&](const QString& line) {
        return line.left(limit / 2 - 1) + ellipsis + line.right(limit / 2);
    };
    const QString badName = QString::fromUtf8("エラー：XMLのタグ名に使用出来ない項目名です：");
    const QString name(3000000, QChar(0x9805));  // 項, six megabytes in the program's text
    const QString ownWords = QString::fromUtf8("\n記号や先頭に数字は使えません");
    const QString quoted = QString::fromUtf8("項目名「") + QString(5000, QLatin1Char('x')) +
                           QString::fromUtf8("」は使えません");
    const QString atLimit = QString::fromUtf8("値：") + QString(limit - 2, QLatin1Char('v'));
    const struct {
        const char* what;
        QString text, shown;
    } cases[] = {
        {"a short message", QString::fromUtf8("保存しますか？"), QString::fromUtf8("保存しますか？")},
        {"a name of megabytes, the words on the next line", badName + name + ownWords,
         cut(badName + name) + ownWords},
        {"a long text between the words of a line", quoted, cut(quoted)},
        {"a line at the limit", atLimit + ownWords, atLimit + ownWords},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString seen;
        PressLater("OK", &seen);
        host.MessageBox(FromQString(c.text), "", MB_OK);
        EXPECT_EQ(seen.size(), c.shown.size());
        EXPECT_TRUE(seen == c.shown) << seen.left(40).toStdString() << " ... "
                                     << seen.right(40).toStdString();
    }

    // A value of a million lines: its first and last lines, and as many next to them as fit.
    QString lines = QString::fromUtf8("値\n");
    for (int i = 0; i < 1000000; ++i) lines += QStringLiteral("a\n");
    lines += QString::fromUtf8("は長すぎます");
    QString seen;
    PressLater("OK", &seen);
    host.MessageBox(FromQString(lines), "", MB_OK);
    const QStringList shown = seen.split(QLatin1Char('\n'));
    ASSERT_GT(shown.size(), 3);
    EXPECT_EQ(shown.front(), QString::fromUtf8("値"));
    EXPECT_EQ(shown.back(), QString::fromUtf8("は長すぎます"));
    EXPECT_EQ(shown.count(ellipsis), 1);
    EXPECT_EQ(shown.count(QStringLiteral("a")), shown.size() - 3);
    EXPECT_LE(seen.size(), kWindowTextLimit + 2);
    EXPECT_GT(seen.size(), kWindowTextLimit - 8) << "the room is used";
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
