// Where the program's windows stand and how large they are, as a desktop user meets them: message
// boxes and sheets over the main window, new document windows inside its area, views that follow
// their window's size, the function-key bar laid out when switched on, the card counter after the
// last shown card is hidden, and the window menu past its ninth window.
#include "ShellFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>

#include "Codec932.h"
#include "Dialog.h"
#include "ItemListBox.h"
#include "ItemListView.h"
#include "ListBox.h"
#include "MDIChildWnd.h"
#include "ProfileStore.h"
#include "PropertySheet.h"
#include "QtHostServices.h"
#include "QueltDoc.h"
#include "QueltGridView.h"
#include "QueltView.h"
#include "StandardIds.h"
#include "StatusBar.h"

namespace {

class WindowPlaces : public Shell {
protected:
    void Idle() {
        QApplication::processEvents();
        LONG count = 0;
        while (app->OnIdle(count++)) {
        }
    }
    // The main window placed and sized as a user would leave it.
    void PlaceMain(int x, int y, int w, int h) {
        Main()->GetWidget()->setGeometry(x, y, w, h);
        Idle();
    }
    QRect Area() const { return Main()->GetMdiArea()->viewport()->rect(); }
    static QPoint Centre(const QWidget* w) { return w->frameGeometry().center(); }
    // The window menu as it opens (its window list comes with the opening).
    QMenu* WindowMenu() {
        for (QAction* a : Main()->GetMainWindowWidget()->menuBar()->actions())
            if (a->menu() && a->text() == QString::fromUtf8("ウィンドウ(&W)")) {
                emit a->menu()->aboutToShow();
                return a->menu();
            }
        return nullptr;
    }
};

// ---- Message boxes ----------------------------------------------------------------------------

TEST_F(WindowPlaces, AMessageBoxIsAFixedDialogCentredOverTheMainWindowWithRoomForItsCaption) {
    CQtHostServices qt;
    IHostServices* previous = SetHostServices(&qt);
    ASSERT_TRUE(Start());
    PlaceMain(10, 10, 780, 560);
    struct Seen {
        QRect frame;
        Qt::WindowFlags flags;
        QSize min, max;
        int width = 0;
        QString title;
        bool restored = false;
    };
    // A long message (the box widens and wraps it as it is shown) and a short one (the caption
    // is then the widest thing the box must hold).
    const std::string path = "/home/user/" + std::string(70, 'x') + "/book.qcsv";
    for (const std::string& text : {"ファイルが開けません - " + path, std::string("OK")}) {
        Seen seen;
        QTimer::singleShot(0, [&seen] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            seen.frame = box->frameGeometry();
            seen.flags = box->windowFlags();
            seen.min = box->minimumSize();
            seen.max = box->maximumSize();
            seen.width = box->width();
            seen.title = box->windowTitle();
            // A desktop that minimises it anyway (one that ignores what the box asks for)
            // finds it back at once: the window it blocks has no other way back to it.
            box->showMinimized();
            QApplication::processEvents();
            seen.restored = box->isVisible() && !box->isMinimized();
            box->buttons().front()->click();
        });
        AfxMessageBox(CStringFromUtf8(text.c_str()), MB_OK | MB_ICONEXCLAMATION);
        const QPoint want = Centre(Main()->GetWidget());
        EXPECT_LE((seen.frame.center() - want).manhattanLength(), 2)
            << text << ": box at " << seen.frame.center().x() << "," << seen.frame.center().y()
            << ", main window's centre " << want.x() << "," << want.y();
        EXPECT_TRUE(seen.flags & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(seen.flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        EXPECT_EQ(seen.min, seen.max) << "a message box is not resized";
        EXPECT_TRUE(seen.restored);
        // The caption in a bold title font with an icon and three title buttons beside it.
        QFont bold = QApplication::font("QMdiSubWindowTitleBar");
        bold.setBold(true);
        EXPECT_GE(seen.width, QFontMetrics(bold).horizontalAdvance(seen.title) * 5 / 4 + 5 * 18)
            << text;
    }
    SetHostServices(previous);
}

// ---- Document windows ---------------------------------------------------------------------------

TEST_F(WindowPlaces, NewDocumentWindowsLieInsideTheAreaSteppedAsCascadeStepsThem) {
    GetProfileStore().WriteProfileInt("Settings", "ShowCmd", 1);
    ASSERT_TRUE(Start());
    PlaceMain(10, 10, 760, 560);
    const QRect room = Area();
    // The size kept from a larger main window, and the system's own size.
    for (const bool kept : {true, false}) {
        if (kept) {
            GetProfileStore().WriteProfileInt("Frame", "Width", room.width() + 200);
            GetProfileStore().WriteProfileInt("Frame", "Height", room.height() / 2);
        }
        std::vector<QRect> places;
        for (int i = 0; i < 4; ++i) {
            ASSERT_NE(app->OpenDocumentFile(Sample("book" + std::to_string(i) + ".qcsv")), nullptr);
            Idle();
            CMDIChildWnd* child = Main()->MDIGetActive();
            ASSERT_FALSE(child->IsMaximized());
            places.push_back(child->GetSubWindow()->geometry());
        }
        for (size_t i = 0; i < places.size(); ++i) {
            EXPECT_TRUE(room.contains(places[i]))
                << kept << " window " << i << ": " << places[i].x() << "," << places[i].y() << " "
                << places[i].width() << "x" << places[i].height();
            if (i == 0) continue;
            // One title bar down and right of the one before, or back at the top left.
            const QPoint step = places[i].topLeft() - places[i - 1].topLeft();
            if (places[i].topLeft() != QPoint(0, 0)) {
                EXPECT_EQ(step.x(), step.y()) << kept << " window " << i;
                EXPECT_GE(step.x(), 10) << kept << " window " << i;
            }
        }
        for (CMDIChildWnd* child : Children()) child->SendMessage(WM_CLOSE);
        Idle();
        GetProfileStore().WriteProfileString("Frame", nullptr, nullptr);
    }
}

}  // namespace
