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
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <functional>

#include "Codec932.h"
#include "CommandIds.h"
#include "Dialog.h"
#include "FuncBar.h"
#include "ItemListBox.h"
#include "ItemListView.h"
#include "ListBox.h"
#include "MDIChildWnd.h"
#include "ProfileStore.h"
#include "PropertySheet.h"
#include "QtHostServices.h"
#include "QtText.h"
#include "QueltDoc.h"
#include "QueltGridView.h"
#include "QueltView.h"
#include "SelectWindowDialog.h"
#include "StandardIds.h"
#include "StatusBar.h"
#include "UGGrid.h"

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
    // An entry of the window menu chosen as the user chooses it.
    void Choose(const char* utf8Text) {
        QMenu* menu = WindowMenu();
        ASSERT_NE(menu, nullptr);
        for (QAction* a : menu->actions())
            if (a->text() == QString::fromUtf8(utf8Text)) {
                a->trigger();
                Idle();
                return;
            }
        FAIL() << utf8Text;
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

// ---- Views follow their window ------------------------------------------------------------------

TEST_F(WindowPlaces, EveryViewFollowsItsWindowAfterTileCascadeMaximiseAndRestore) {
    ASSERT_TRUE(Start({Sample()}));
    PlaceMain(10, 10, 760, 560);
    Main()->SendMessage(WM_COMMAND, ID_VIEW_LIST, 0);  // the list beside the card form
    Idle();
    ASSERT_EQ(Children().size(), 2u);
    CQueltDoc* doc = ActiveDoc();
    auto* grid = dynamic_cast<CQueltGridView*>(doc->FindGridView());
    auto* card = dynamic_cast<CQueltView*>(doc->FindCardView());
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(card, nullptr);
    // What a window shows fills it (the frame's first pane its client area, the grid its view),
    // and it is painted at that size: what the main window shows of each document window is the
    // window as it draws itself.
    auto expectFilled = [&](const char* step) {
        EXPECT_EQ(grid->m_grid.GetWidget()->size(), grid->GetWidget()->size()) << step;
        QWidget* top = Main()->GetWidget();
        // The paints the toolkit has waiting go out first.
        QApplication::processEvents();
        QApplication::processEvents();
        const QList<QMdiSubWindow*> stack = Main()->GetMdiArea()->subWindowList(QMdiArea::StackingOrder);
        for (CMDIChildWnd* child : Children()) {
            QWidget* client = child->GetWidget();
            CWnd* pane = child->GetDlgItem(AFX_IDW_PANE_FIRST);
            ASSERT_NE(pane, nullptr) << step;
            EXPECT_EQ(pane->GetWidget()->geometry(), QRect(QPoint(0, 0), client->size())) << step;
            // A window another one covers shows only part of itself.
            bool covered = false;
            for (qsizetype i = stack.indexOf(child->GetSubWindow()) + 1; i < stack.size(); ++i)
                if (stack[i]->isVisible() && stack[i]->geometry().intersects(child->GetSubWindow()->geometry()))
                    covered = true;
            if (covered || !client->isVisible()) continue;
            const QRect place(client->mapTo(top, QPoint(0, 0)), client->size());
            const QImage shown = top->screen()
                                     ->grabWindow(top->winId(), place.x(), place.y(), place.width(),
                                                  place.height())
                                     .toImage()
                                     .convertToFormat(QImage::Format_RGB32);
            const QImage drawn = client->grab().toImage().convertToFormat(QImage::Format_RGB32);
            EXPECT_TRUE(shown == drawn) << step << ": " << child->GetSubWindow()->windowTitle().toStdString();
        }
    };
    const struct {
        const char* name;
        std::function<void()> run;
    } steps[] = {
        {"上下に並べて表示", [&] { Choose("上下に並べて表示(&T)"); }},
        {"左右に並べて表示", [&] { Choose("左右に並べて表示(&I)"); }},
        {"重ねて表示", [&] { Choose("重ねて表示(&C)"); }},
        {"maximise", [&] { Main()->MDIGetActive()->MDIMaximize(); }},
        {"restore", [&] { Main()->MDIGetActive()->MDIRestore(); }},
        {"main window resized", [&] { PlaceMain(10, 10, 700, 500); }},
    };
    for (const auto& step : steps) {
        step.run();
        Idle();
        expectFilled(step.name);
    }
}

// ---- The function-key bar ---------------------------------------------------------------------

TEST_F(WindowPlaces, TheFunctionKeyBarSwitchedOnLaysItsButtonsOutAtOnce) {
    ASSERT_TRUE(Start({Sample()}));  // View/Func 0: the bar starts hidden
    PlaceMain(10, 10, 760, 560);
    CFuncBar& bar = Main()->m_wndFuncBar;
    ASSERT_FALSE(bar.IsWindowVisible());
    Main()->SendMessage(WM_COMMAND, ID_VIEW_FUNCTION_BAR, 0);
    Idle();
    ASSERT_TRUE(bar.IsWindowVisible());
    CRect parent;
    Main()->GetClientRect(&parent);
    const int width = CFuncBar::ButtonWidth(parent.Width(), bar.GetKeyCount(), bar.GetBlockCount());
    CRect before;
    for (int i = 0; i < bar.GetKeyCount(); ++i) {
        CRect r;
        bar.GetButton(i).GetWindowRect(&r);
        EXPECT_EQ(r.Width(), width) << "F" << i + 1;
        if (i > 0) { EXPECT_GE(r.left, before.right) << "F" << i + 1 << " beside F" << i; }
        before = r;
    }
    CRect barRect;
    bar.GetWindowRect(&barRect);
    EXPECT_LE(before.right, barRect.right) << "F12 on the bar";
}

// ---- Sheets and dialogs -----------------------------------------------------------------------

TEST_F(WindowPlaces, SheetsAndDialogsOpenCentredOverTheMainWindow) {
    ASSERT_TRUE(Start({Sample()}));
    PlaceMain(20, 15, 760, 560);
    CQueltView* card = dynamic_cast<CQueltView*>(ActiveDoc()->FindCardView());
    ASSERT_NE(card, nullptr);
    const struct {
        const char* what;
        UINT command;
        bool fromView;
    } cases[] = {
        {"項目のプロパティ", ID_ITEM_PROPERTIES, true},
        {"設定", ID_OPTION_SETTINGS, false},
        {"検索", ID_SEARCH, true},
    };
    for (const auto& c : cases) {
        QRect place;
        platform_testing::SetDialogObserver([&place](UINT, CDialog& d) {
            QWidget* w = d.GetWidget();
            if (!w || !w->isWindow() || place.isValid()) return;
            QApplication::processEvents();
            place = w->frameGeometry();
            d.ClickButton(IDCANCEL);
        });
        if (c.fromView)
            card->SendMessage(WM_COMMAND, c.command, 0);
        else
            Main()->SendMessage(WM_COMMAND, c.command, 0);
        platform_testing::SetDialogObserver(nullptr);
        ASSERT_TRUE(place.isValid()) << c.what;
        const QPoint want = Centre(Main()->GetWidget());
        // Centred as the toolkit centres: to a pixel or two either way.
        EXPECT_LE(std::abs(place.center().x() - want.x()), 3) << c.what;
        EXPECT_LE(std::abs(place.center().y() - want.y()), 3)
            << c.what << " at " << place.x() << "," << place.y() << " " << place.width() << "x"
            << place.height() << ", centre wanted " << want.x() << "," << want.y();
    }
}

// ---- The card counter ---------------------------------------------------------------------------

TEST_F(WindowPlaces, HidingEveryShownCardLeavesTheCounterAtOneOfNone) {
    // Two marked cards filtered, then both hidden from the filter by the selection: of the item
    // list in a card window, of the list in a list window.
    for (const bool listWindow : {false, true}) {
        ASSERT_TRUE(Start({Sample()}));
        if (listWindow) {
            Main()->SendMessage(WM_COMMAND, ID_VIEW_LIST, 0);
            Children()[0]->SendMessage(WM_CLOSE);
            Idle();
            ASSERT_EQ(Children().size(), 1u);
        }
        CQueltDoc* doc = ActiveDoc();
        doc->m_data.WritableCardAt(3)->SetMark(1);
        doc->m_data.WritableCardAt(5)->SetMark(1);
        Main()->SendMessage(WM_COMMAND, ID_DATA_FILTER_MARKED, 0);
        Idle();
        ASSERT_EQ(doc->m_data.DisplayCardCount(), 2);
        CStatusBar& bar = Main()->m_wndStatusBar;
        EXPECT_EQ(bar.GetPaneText(1), "    1/    2");
        if (listWindow)
            dynamic_cast<CQueltGridView*>(doc->FindGridView())->m_grid.SelectBlock(0, 0, 0, 1);
        else
            dynamic_cast<CItemListView*>(doc->FindItemListView())->GetList().SetSel(-1, TRUE);
        // The card form has no card to show and says so.
        if (!listWindow) {
            host.Answer(IDOK);
            host.Answer(IDOK);
        }
        Main()->SendMessage(WM_COMMAND, ID_DATA_UNFILTER_THIS_CARD, 0);
        Idle();
        ASSERT_EQ(doc->m_data.DisplayCardCount(), 0) << listWindow;
        EXPECT_EQ(bar.GetPaneText(1), "    1/    0") << listWindow;
        Main()->DestroyWindow();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app.reset();
    }
}

// ---- The activation after a modal window -------------------------------------------------------

// With two files open, a message box answered or a dialog closed from the second one's card
// value gives the activation back to that window and its value, whatever moved it while the modal
// window ran (the toolkit, giving the main window back, may activate another document window):
// the next key edits the file it was meant for.
TEST_F(WindowPlaces, AMessageBoxOrADialogGivesTheActiveWindowAndItsFocusBack) {
    CQtHostServices qt;
    IHostServices* previous = SetHostServices(&qt);
    ASSERT_TRUE(Start({Sample("first.qcsv")}));
    CMDIChildWnd* first = Main()->MDIGetActive();
    auto* firstCard = dynamic_cast<CQueltView*>(ActiveDoc()->FindCardView());
    ASSERT_NE(app->OpenDocumentFile(Sample("second.qcsv")), nullptr);
    PlaceMain(10, 10, 760, 560);
    CMDIChildWnd* second = Main()->MDIGetActive();
    auto* card = dynamic_cast<CQueltView*>(ActiveDoc()->FindCardView());
    ASSERT_NE(firstCard, nullptr);
    ASSERT_NE(card, nullptr);
    ASSERT_NE(first, second);
    // While the modal window runs, the other document window is made the main window's active
    // one, its value the main window's focus.
    auto moveAway = [&] {
        first->ActivateFrame(-1);
        firstCard->m_pValues[1]->SetFocus();
        QApplication::processEvents();
    };
    // Answered as the user answers: the box's first button, the dialog's Cancel.
    auto answerBox = [&] {
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            moveAway();
            box->buttons().front()->click();
        });
    };
    platform_testing::SetDialogObserver([&](UINT, CDialog& d) {
        QApplication::processEvents();
        moveAway();
        d.ClickButton(IDCANCEL);
    });
    const struct {
        const char* what;
        std::function<void()> run;
    } cases[] = {
        {"message box", [&] {
             answerBox();
             AfxMessageBox(CStringFromUtf8("検索語が見つかりません"), MB_OK | MB_ICONEXCLAMATION);
         }},
        {"question", [&] {
             answerBox();
             AfxMessageBox(CStringFromUtf8("保存しますか?"), MB_YESNOCANCEL | MB_ICONQUESTION);
         }},
        {"dialog", [&] { card->SendMessage(WM_COMMAND, ID_SEARCH, 0); }},  // 検索
        {"sheet", [&] { Main()->SendMessage(WM_COMMAND, ID_OPTION_SETTINGS, 0); }},  // 設定
    };
    for (const auto& c : cases) {
        second->ActivateFrame(-1);
        Main()->GetMainWindowWidget()->activateWindow();
        Idle();
        card->m_pValues[1]->SetFocus();
        Idle();
        QWidget* value = card->m_pValues[1]->GetWidget();
        ASSERT_EQ(QApplication::focusWidget(), value) << c.what;
        ASSERT_EQ(Main()->MDIGetActive(), second) << c.what;
        c.run();
        Idle();
        EXPECT_EQ(Main()->MDIGetActive(), second) << c.what;
        EXPECT_EQ(QApplication::activeWindow(), Main()->GetMainWindowWidget()) << c.what;
        EXPECT_EQ(QApplication::focusWidget(), value) << c.what;
    }
    platform_testing::SetDialogObserver(nullptr);
    SetHostServices(previous);
}

// ---- The window menu -----------------------------------------------------------------------------

TEST_F(WindowPlaces, PastTheNinthWindowTheWindowMenuOffersAListOfThemAll) {
    ASSERT_TRUE(Start());
    const QString more = QString::fromUtf8("その他のウィンドウ(&M)...");
    for (int i = 0; i < 11; ++i) {
        ASSERT_NE(app->OpenDocumentFile(Sample("book" + std::to_string(i) + ".qcsv")), nullptr);
        Idle();
        QMenu* menu = WindowMenu();
        ASSERT_NE(menu, nullptr);
        const QList<QAction*> entries = menu->actions();
        // Nine windows listed, then the way to the others once there are more.
        int listed = 0;
        for (QAction* a : entries)
            if (a->text().startsWith(QLatin1Char('&')) && a->text().at(1).isDigit()) ++listed;
        EXPECT_EQ(listed, std::min(i + 1, 9)) << i + 1 << " windows";
        EXPECT_EQ(entries.last()->text() == more, i + 1 > 9) << i + 1 << " windows";
    }
    std::vector<CString> offered;
    int chosenAtFirst = -1;
    platform_testing::SetDialogObserver([&](UINT, CDialog& d) {
        if (!dynamic_cast<CSelectWindowDialog*>(&d)) return;
        EXPECT_EQ(d.GetWidget()->windowTitle(), QString::fromUtf8("ウィンドウの選択"));
        auto* list = static_cast<CListBox*>(d.GetDlgItem(CSelectWindowDialog::kListId));
        ASSERT_NE(list, nullptr);
        for (int i = 0; i < list->GetCount(); ++i) {
            CString text;
            list->GetText(i, text);
            offered.push_back(text);
        }
        chosenAtFirst = list->GetCurSel();
        list->SetCurSel(9);
        d.ClickButton(IDOK);
    });
    WindowMenu()->actions().last()->trigger();
    Idle();
    platform_testing::SetDialogObserver(nullptr);
    const std::vector<CMDIChildWnd*> children = Children();
    ASSERT_EQ(offered.size(), children.size());
    for (size_t i = 0; i < children.size(); ++i) {
        CString caption;
        children[i]->GetWindowText(caption);
        EXPECT_EQ(offered[i], caption);
    }
    EXPECT_EQ(chosenAtFirst, 10) << "the active window";
    EXPECT_EQ(Main()->MDIGetActive(), children[9]);
}

// Past the ninth window the active window stands in the ninth place, checked, whichever it is;
// the eight before it and the way to the others stay.
TEST_F(WindowPlaces, TheActiveWindowPastTheNinthStandsNinthInTheWindowMenu) {
    ASSERT_TRUE(Start());
    for (int i = 0; i < 12; ++i) {
        ASSERT_NE(app->OpenDocumentFile(Sample("book" + std::to_string(i) + ".qcsv")), nullptr);
        Idle();
    }
    const std::vector<CMDIChildWnd*> children = Children();
    ASSERT_EQ(children.size(), 12u);
    const auto caption = [](CMDIChildWnd* w) {
        CString text;
        w->GetWindowText(text);
        return ToQString(text);
    };
    // The listed entries, "n caption" with a mark where checked.
    const auto listed = [this] {
        std::vector<std::string> entries;
        for (QAction* a : WindowMenu()->actions())
            if (a->text().startsWith(QLatin1Char('&')) && a->text().at(1).isDigit())
                entries.push_back((a->isChecked() ? "* " : "") + a->text().mid(1).toStdString());
        return entries;
    };
    const auto expected = [&](CMDIChildWnd* ninth, CMDIChildWnd* active) {
        std::vector<std::string> entries;
        for (int i = 0; i < 9; ++i) {
            CMDIChildWnd* w = i < 8 ? children[i] : ninth;
            entries.push_back((w == active ? "* " : "") + std::to_string(i + 1) + " " + caption(w).toStdString());
        }
        return entries;
    };
    ASSERT_EQ(Main()->MDIGetActive(), children[11]);
    EXPECT_EQ(listed(), expected(children[11], children[11])) << "the twelfth, active";
    EXPECT_EQ(WindowMenu()->actions().last()->text(), QString::fromUtf8("その他のウィンドウ(&M)..."));

    Choose(("&9 " + caption(children[11])).toUtf8().constData());
    EXPECT_EQ(Main()->MDIGetActive(), children[11]) << "the ninth place is the active window";

    Main()->MDIActivate(children[9]);
    Idle();
    EXPECT_EQ(listed(), expected(children[9], children[9])) << "the tenth, active";

    Choose(("&3 " + caption(children[2])).toUtf8().constData());
    ASSERT_EQ(Main()->MDIGetActive(), children[2]);
    EXPECT_EQ(listed(), expected(children[8], children[2])) << "an active window of the first nine";
    Choose(("&9 " + caption(children[8])).toUtf8().constData());
    EXPECT_EQ(Main()->MDIGetActive(), children[8]);
}

}  // namespace
