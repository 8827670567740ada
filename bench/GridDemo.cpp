// A demo grid of 1,000,000 rows and 12 columns in a window of its own, to try the live grid as a
// user would: keys, wheel, scroll bars, dragging a selection, sizing columns and rows, frozen
// columns, selection blocks, a drop list, check boxes, typing Japanese through the input method
// and editing in place. Not part of the program.
//
//   grid_demo                 the window, for trying by hand
//   grid_demo --script DIR    plays a session of input events and saves a screenshot after each
//                             step into DIR (run it under xvfb-run)
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QMenu>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <cstdio>
#include <string>

#include "Codec932.h"
#include "Font.h"
#include "ListLikeGrid.h"
#include "UGCtrl.h"
#include "UGEdit.h"
#include "UGGrid.h"
#include "UGHScroll.h"
#include "UGSideHdg.h"
#include "UGTopHdg.h"
#include "UGVScroll.h"
#include "VirtualKeys.h"

namespace {

constexpr int kRows = 1000000;
constexpr int kColumns = 12;
constexpr int kChoiceColumn = 3;
constexpr int kCheckColumn = 6;

// The grid as the list configures it; typing starts an edit, Enter and F2 and a double click too.
class DemoGrid : public ListLikeGrid {
public:
    void OnKeyDown(UINT* key, BOOL) override {
        if (*key == VK_RETURN || *key == 0x71) BeginEditCurrent();
    }
    void OnCharDown(UINT* character, BOOL processed) override {
        if (*character == 13 || *character == 9 || processed) return;
        if (IsEditing()) m_editor.SendMessage(WM_CHAR, *character, 1);
        else BeginEditWithKey(*character);
    }
    void NotifyCellDoubleClick(int column, int row, const RECT*, const POINT*, BOOL) override {
        if (column >= 0 && row >= 0) BeginEditAt(column, row, 0);
    }
    int QueryPopupMenu(int, int, int section) override {
        ClearPopupMenuItems();
        CMenu* menu = PopupMenuObject();
        menu->AppendMenu(MF_STRING, 1001, SJ("コピー(&C)"));
        menu->AppendMenu(MF_STRING, 1002, SJ("貼り付け(&P)"));
        menu->AppendMenu(MF_SEPARATOR);
        menu->AppendMenu(MF_STRING, 1003, section == UG_SECTION_CELLS ? SJ("セルを消去") : SJ("列を選択"));
        return 1;
    }
    void NotifyPopupCommand(int column, int row, int section, UINT id) override {
        std::printf("popup command %u at column %d row %d section %d\n", id, column, row, section);
    }
    int NotifyCellTypeEvent(int type, int column, int row, int code, intptr_t param) override {
        if (code == UG_CT_EVENT_LISTCHOSEN)
            std::printf("chosen at %d,%d: %s\n", column, row, CStringToUtf8(*reinterpret_cast<CString*>(param)).c_str());
        return CUGCtrl::NotifyCellTypeEvent(type, column, row, code, param);
    }
};

// Right-aligned numbers, a choice column with its drop list and a column of check boxes.
void Fill(ListLikeGrid& grid) {
    CString choices;
    for (int i = 0; i < 10; ++i) {
        CString one;
        one.Format("%s%d\n", SJ("選択肢").GetString(), i);
        choices += one;
    }
    grid.FillSample(kColumns, kRows, [&](int column, int row, CUGCell& cell) {
        if (column == 1) cell.SetAlignment(UG_ALIGN_RIGHT);
        if (column == kChoiceColumn) {
            cell.SetCellType(UG_CT_DROPLIST);
            cell.SetLabel(choices);
        }
        if (column == kCheckColumn) {
            cell.SetCellType(UG_CT_CHECKBOX);
            cell.SetText(row % 3 == 0 ? "1" : "0");
            cell.SetLabel(SJ("済"));
        }
    });
}

// ---------------------------------------------------------------------------------------------
// The scripted session.

class Session {
public:
    Session(CWnd& frame, DemoGrid& grid, const QString& dir) : m_frame(frame), m_grid(grid), m_dir(dir) {}

    void Run() {
        QDir().mkpath(m_dir);
        Settle(300);
        Shot("01-start");

        // Keys: down and right, a page down, End and Ctrl+End.
        for (int i = 0; i < 5; ++i) Key(Qt::Key_Down);
        Key(Qt::Key_Right);
        Key(Qt::Key_Right);
        Key(Qt::Key_PageDown);
        Shot("02-keys-page-down");
        Key(Qt::Key_End, Qt::ControlModifier);
        Shot("03-ctrl-end-last-row");
        Key(Qt::Key_Home, Qt::ControlModifier);
        Key(Qt::Key_Home);

        // The wheel: four notches down, one notch made of three small deltas.
        for (int i = 0; i < 4; ++i) Wheel(-120);
        for (int i = 0; i < 3; ++i) Wheel(-40);
        Shot("04-wheel-five-notches");

        // The thumb dragged to the middle and released.
        DragThumb(0.5);
        Shot("05-thumb-released-middle");

        // A selection dragged past the bottom edge: it grows by itself while the pointer rests.
        QWidget* area = Widget(m_grid.m_cellArea);
        const QPoint start = CellCentre(1, 2);
        QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, start);
        QTest::mouseMove(area, CellCentre(2, 6));
        platform_testing::SetKeyDown(VK_LBUTTON, true);
        MoveHeld(area, QPoint(start.x() + 100, area->height() + 30));
        Settle(2500);
        Shot("06-drag-select-autoscroll");
        QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, QPoint(start.x() + 100, area->height() + 30));
        platform_testing::SetKeyDown(VK_LBUTTON, false);

        // Sizing: a column widened by its heading edge, the rows made higher by a row edge.
        m_grid.MoveToCell(0, 10);
        QWidget* top = Widget(m_grid.m_topHeading);
        const int edge = m_grid.ColumnWidthOf(0);
        Hover(top, QPoint(edge, 10));
        QTest::mousePress(top, Qt::LeftButton, Qt::NoModifier, QPoint(edge, 10));
        MoveHeld(top, QPoint(edge + 60, 10));
        QTest::mouseRelease(top, Qt::LeftButton, Qt::NoModifier, QPoint(edge + 60, 10));
        QWidget* side = Widget(m_grid.m_sideHeading);
        const int h = m_grid.m_GI->m_standardRowHeight;
        Hover(side, QPoint(20, 3 * h));
        QTest::mousePress(side, Qt::LeftButton, Qt::NoModifier, QPoint(20, 3 * h));
        MoveHeld(side, QPoint(20, 3 * (h + 8)));
        QTest::mouseRelease(side, Qt::LeftButton, Qt::NoModifier, QPoint(20, 3 * (h + 8)));
        Shot("07-column-and-rows-sized");

        // Two frozen columns, the others scrolled to the right.
        m_grid.FreezeLeftColumns(2);
        m_grid.AdjustLayout();
        for (int i = 0; i < 3; ++i) Key(Qt::Key_Right);
        QScrollBar* hbar = qobject_cast<QScrollBar*>(Widget(m_grid.m_hScroll));
        hbar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        hbar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        Shot("08-two-frozen-columns");
        m_grid.FreezeLeftColumns(0);
        m_grid.AdjustLayout();
        m_grid.SetLeftColumn(0);

        // Two selection blocks: Shift+click, then Ctrl+click and Ctrl+drag.
        m_grid.MoveToCell(0, 20);
        QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier, CellCentre(1, 2));
        QTest::mouseClick(area, Qt::LeftButton, Qt::ShiftModifier, CellCentre(2, 4));
        QTest::mousePress(area, Qt::LeftButton, Qt::ControlModifier, CellCentre(4, 6));
        platform_testing::SetKeyDown(VK_LBUTTON, true);
        MoveHeld(area, CellCentre(5, 9), Qt::ControlModifier);
        QTest::mouseRelease(area, Qt::LeftButton, Qt::ControlModifier, CellCentre(5, 9));
        platform_testing::SetKeyDown(VK_LBUTTON, false);
        Shot("09-two-selection-blocks");

        // The drop list of a choice cell, opened by its button.
        QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier, CellCentre(kChoiceColumn, 3));
        CRect cell;
        CellRect(kChoiceColumn, m_grid.TopRow() + 3, &cell);
        QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, QPoint(cell.right - 5, cell.top + 5));
        QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, QPoint(cell.right - 5, cell.top + 5));
        Settle(200);
        Shot("10-drop-list-open");
        if (QWidget* focus = QApplication::focusWidget()) {
            QTest::keyClick(focus, Qt::Key_Down);
            QTest::keyClick(focus, Qt::Key_Down);
            QTest::keyClick(focus, Qt::Key_Return);
        }
        Settle(100);
        Shot("11-drop-list-chosen");

        // Japanese through the input method: the composition shows at the current cell, the
        // committed text starts the edit with all of it.
        QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier, CellCentre(4, 5));
        Settle(100);
        Compose(QStringLiteral("にほんご"));
        Shot("12-ime-composing");
        Compose(QStringLiteral("日本語"));
        Shot("13-ime-converted");
        Commit(QStringLiteral("日本語"));
        Settle(100);
        Shot("14-ime-committed-editing");
        Key(Qt::Key_Return);
        Shot("15-edit-stored-next-row-editing");
        Key(Qt::Key_Escape);
        Shot("16-escape-ends-without-storing");

        // The popup menu on a right click, shown and dismissed.
        QTimer::singleShot(400, [this] {
            Shot("17-popup-menu");
            if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        });
        QTest::mouseClick(area, Qt::RightButton, Qt::NoModifier, CellCentre(2, 8));
        Settle(200);
    }

private:
    static QWidget* Widget(CWnd* wnd) { return wnd->GetWidget(); }

    void Settle(int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            QTest::qWait(10);
        }
    }

    void Shot(const char* name) {
        Settle(150);
        QScreen* screen = QGuiApplication::primaryScreen();
        const QPixmap pixmap = screen->grabWindow(0);
        const QString path = m_dir + "/" + name + ".png";
        pixmap.save(path);
        std::printf("%s\n", path.toUtf8().constData());
    }

    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        if (!focus) focus = Widget(m_grid.m_cellArea);
        QTest::keyClick(focus, key, modifiers);
        Settle(30);
    }

    void Wheel(int delta) {
        QWidget* area = Widget(m_grid.m_cellArea);
        const QPoint at(100, 100);
        QWheelEvent e(at, area->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(area, &e);
        Settle(30);
    }

    void DragThumb(double fraction) {
        auto* bar = qobject_cast<QScrollBar*>(Widget(m_grid.m_vScroll));
        const int target = static_cast<int>(bar->minimum() + (bar->maximum() - bar->minimum()) * fraction);
        bar->setSliderDown(true);
        for (int step = 1; step <= 5; ++step) {
            bar->setSliderPosition(bar->minimum() + (target - bar->minimum()) * step / 5);
            Settle(30);
        }
        bar->setSliderDown(false);
        Settle(50);
    }

    // Pointer movement with no button held, as the pointer passes over a window.
    void Hover(QWidget* w, QPoint to) {
        QMouseEvent e(QEvent::MouseMove, to, w->mapToGlobal(to), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
        Settle(30);
    }

    // Pointer movement with the left button held.
    void MoveHeld(QWidget* w, QPoint to, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QMouseEvent e(QEvent::MouseMove, to, w->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, modifiers);
        QApplication::sendEvent(w, &e);
        Settle(30);
    }

    void CellRect(int column, int row, CRect* rect) {
        int c = column, r = row;
        m_grid.JoinedRect(&c, &r, rect);
    }

    // The centre of a cell in the shown rows, counted from the top row.
    QPoint CellCentre(int column, int shownRow) {
        CRect rect;
        CellRect(column, m_grid.TopRow() + shownRow, &rect);
        return QPoint(rect.CenterPoint().x, rect.CenterPoint().y);
    }

    void Compose(const QString& preedit) {
        QWidget* focus = QApplication::focusWidget();
        QList<QInputMethodEvent::Attribute> attributes;
        attributes << QInputMethodEvent::Attribute(QInputMethodEvent::TextFormat, 0, preedit.size(), QVariant());
        QInputMethodEvent e(preedit, attributes);
        QApplication::sendEvent(focus, &e);
        Settle(50);
    }

    void Commit(const QString& text) {
        QWidget* focus = QApplication::focusWidget();
        QInputMethodEvent e;
        e.setCommitString(text);
        QApplication::sendEvent(focus, &e);
        Settle(50);
    }

    CWnd& m_frame;
    DemoGrid& m_grid;
    QString m_dir;
};

// The frame that holds the grid and gives it its whole client area.
class DemoFrame : public CWnd {
public:
    DemoGrid* grid = nullptr;

protected:
    void OnSize(UINT, int cx, int cy) {
        if (grid && grid->m_hWnd) grid->MoveWindow(0, 0, cx, cy);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(DemoFrame, CWnd)
ON_WM_SIZE()
END_MESSAGE_MAP()

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QString scriptDir;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--script") scriptDir = QString::fromLocal8Bit(argv[i + 1]);

    DemoFrame frame;
    frame.CreateEx(0, nullptr, SJ("グリッドの試用 (1,000,000 行)"), WS_OVERLAPPED | WS_VISIBLE,
                   CRect(0, 0, 1000, 640), nullptr, 0);
    CFont font;
    font.CreatePointFont(100, SJ("ＭＳ Ｐゴシック"));
    DemoGrid grid;
    grid.CreateGridWindow(WS_CHILD | WS_VISIBLE, CRect(0, 0, 1000, 640), &frame, 100);
    frame.grid = &grid;
    grid.SetGridFont(&font);
    grid.m_GI->m_standardRowHeight = 20;
    QElapsedTimer timer;
    timer.start();
    Fill(grid);
    std::printf("filled %d rows in %lld ms\n", kRows, static_cast<long long>(timer.elapsed()));
    grid.SetColumnWidthAt(0, 110);
    grid.SetColumnWidthAt(4, 170);
    grid.SetSideHeadingWidth(64);
    grid.AdjustLayout();
    grid.MoveToCell(0, 0);
    grid.SetFocus();
    QApplication::setActiveWindow(frame.GetWidget());

    if (!scriptDir.isEmpty()) {
        Session session(frame, grid, scriptDir);
        QTimer::singleShot(200, [&] {
            session.Run();
            app.quit();
        });
    }
    return app.exec();
}
