// The card form's move mode through real mouse and key events: selection, dragging, nudging,
// the alignment and spacing commands with their undo steps, and the two display switches.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPixmap>
#include <QTest>

#include <functional>

#include "CardFormFixture.h"
#include "CmdUI.h"
#include "Codec932.h"
#include "CommandIds.h"
#include "ItemCard.h"
#include "QueltEdit.h"
#include "StandardIds.h"
#include "TextSupport.h"
#include "VirtualKeys.h"

// Rectangles shown by their edges in failure messages.
void PrintTo(const CRect& r, std::ostream* os) {
    *os << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
}

namespace cardform {
namespace {

// Queues a mouse event on the widget rather than delivering it at once, so it arrives only when
// events are next processed. Moves carry no button of their own but report `held` as the pressed
// set; presses and releases name the left button, and a release is called with `held` empty.
void PostMouse(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButtons held) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QCoreApplication::postEvent(
        w, new QMouseEvent(type, QPointF(p), QPointF(w->mapToGlobal(p)), button, held, Qt::NoModifier));
}

// What an update handler says of a command.
struct CommandState {
    // Starts as enabled, so a handler that never calls Enable reads as enabling the command.
    BOOL enabled = TRUE;
    // -1 means SetCheck was never called; 0 and 1 are what a handler passed.
    int check = -1;
};

// Stands in for a menu item or button during an update pass and keeps whatever the handler sets on
// it.
class StateProbe : public CCmdUI {
public:
    void Enable(BOOL on) override { state.enabled = on; }
    void SetCheck(int check) override { state.check = check; }
    CommandState state;
};

class MoveMode : public CardForm {
protected:
    QWidget* Form() { return view->GetWidget(); }
    void Command(UINT id) { view->SendMessage(WM_COMMAND, id); }
    // Runs the view's update handler for `id` directly through OnCmdMsg with CN_UPDATE_COMMAND_UI;
    // m_nID is set first so the handler sees which command it is asked about.
    CommandState State(UINT id) {
        StateProbe probe;
        probe.m_nID = id;
        view->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &probe, nullptr);
        return probe.state;
    }
    // The left button pressed on the form at a client point, moved to another and released,
    // or Esc pressed before the release; `during` runs while the button is held.
    void Drag(QPoint from, QPoint to, bool cancel = false, std::function<void()> during = {}) {
        // Integer midpoint, so the pointer makes two steps. From (1,1) to (41,201) it passes
        // (21,101) first.
        PostMouse(Form(), QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
        PostMouse(Form(), QEvent::MouseMove, to, Qt::LeftButton);
        // Queued after both moves and before the Esc and the release, so it runs with the button
        // still held at the end point.
        if (during) QMetaObject::invokeMethod(qApp, during, Qt::QueuedConnection);
        if (cancel)
            QCoreApplication::postEvent(Form(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        // Posted even when Esc is posted first, so a cancelled drag still ends with the button up.
        PostMouse(Form(), QEvent::MouseButtonRelease, to, Qt::NoButton);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(from), QPointF(Form()->mapToGlobal(from)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        // Sent, not posted, so the press is handled before any of the queued events above.
        QApplication::sendEvent(Form(), &press);
        // Delivers whatever the press handling left in the queue.
        QApplication::processEvents();
    }
    // Press and release go straight to the label's own widget at (2,2) in its own coordinates, so
    // the label is hit however the form is scrolled.
    void ClickLabel(int item, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWidget* label = view->m_pLabels[item]->GetWidget();
        const QPoint at(2, 2);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(label->mapToGlobal(at)), Qt::LeftButton,
                          Qt::LeftButton, mods);
        QApplication::sendEvent(label, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), QPointF(label->mapToGlobal(at)),
                            Qt::LeftButton, Qt::NoButton, mods);
        QApplication::sendEvent(label, &release);
        // The simulated Shift key is left up afterwards whatever `mods` held, so a later selection
        // is not read as adding.
        platform_testing::SetKeyDown(VK_SHIFT, false);
    }
    // A value selected by the focus it takes, Shift held or not.
    void SelectValue(int item, bool shift) {
        if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
        QApplication::processEvents();
        // Shift is read from the simulated key state, not from Qt modifiers, so it has to be down
        // while the focus change is processed and is released straight after.
        platform_testing::SetKeyDown(VK_SHIFT, shift);
        view->FocusItem(item);
        QApplication::processEvents();
        platform_testing::SetKeyDown(VK_SHIFT, false);
    }
    void Key(Qt::Key key) {
        // Falls back to the form when nothing has focus, as after ClearSelection.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : Form();
        QTest::keyClick(target, key);
    }
    // Window rectangles are in screen coordinates; converting them gives the form client
    // coordinates that Drag and the tracker rectangles use.
    CRect ClientRect(CWnd* control) {
        CRect r;
        control->GetWindowRect(&r);
        view->ScreenToClient(&r);
        return r;
    }
    // A reference into the document header, so tests can also write stored rectangles, as the
    // limits test does before a rebuild.
    CItemProperty& Prop(int item) { return Data().m_header.GetItemProperty(item); }
    // Puts a value at a form rectangle, as a drag would, without an undo step.
    void Place(int item, const CRect& r) { view->MoveControlItem(view->m_pValues[item], r); }
    // In tracker order, which the alignment test compares case by case against the selection
    // order.
    std::vector<CRect> TrackerRects() {
        std::vector<CRect> rects;
        for (const CRectTracker& t : view->Trackers()) rects.push_back(t.m_rect);
        return rects;
    }
    // Relative to the working directory; the folder is created if it is missing.
    void Screenshot(const char* name) {
        QDir().mkpath(QStringLiteral("screenshots"));
        top.GetWidget()->grab().save(QStringLiteral("screenshots/") + QString::fromLatin1(name));
    }
};

// The check reads 0 before and 1 after, and the layout bar follows the mode.
TEST_F(MoveMode, TheCommandShowsTheBarAndEscEndsItDroppingTheSelection) {
    Open();
    EXPECT_EQ(State(ID_OPTION_MOVE_MODE).check, 0);
    Command(ID_OPTION_MOVE_MODE);
    EXPECT_EQ(view->m_nMoveMode, 1);
    EXPECT_EQ(formHost.layoutBar, 1);
    EXPECT_EQ(State(ID_OPTION_MOVE_MODE).check, 1);
    SelectValue(kName, false);
    // One tracker for the focused value.
    ASSERT_EQ(view->Trackers().size(), 1u);
    // From a value's edit too.
    ASSERT_NE(dynamic_cast<CQueltEdit*>(CWnd::GetFocus()), nullptr);
    // Esc is pressed in the value's edit, not in the form, and still ends the mode.
    Key(Qt::Key_Escape);
    EXPECT_EQ(view->m_nMoveMode, 0);
    EXPECT_EQ(formHost.layoutBar, 0);
    EXPECT_TRUE(view->Trackers().empty());
    // `snapshots` counts the undo steps recorded, so entering and leaving the mode records none.
    EXPECT_EQ(snapshots, 0);
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(MoveMode, ClicksSelectAndShiftAdds) {
    Open();
    Command(ID_OPTION_MOVE_MODE);
    ClickLabel(kName);
    ASSERT_EQ(view->Trackers().size(), 1u);
    EXPECT_EQ(view->SelectedControls()[0], view->m_pLabels[kName]);
    EXPECT_EQ(view->PrimaryControl(), view->m_pLabels[kName]);
    // Style 20 is the one with handles; 4, seen below once two are selected, is the one without.
    EXPECT_EQ(view->Trackers()[0].m_nStyle, 20u);
    EXPECT_EQ(view->Trackers()[0].m_nHandleSize, 6);
    // The tracker sits exactly on the label's form rectangle.
    EXPECT_EQ(view->Trackers()[0].m_rect, view->GetLabelRectInForm(kName));

    // Shift adds; with two the first and the newest lose their handles.
    SelectValue(kMemo, true);
    ASSERT_EQ(view->Trackers().size(), 2u);
    EXPECT_EQ(view->SelectedControls()[1], view->m_pValues[kMemo]);
    EXPECT_EQ(view->Trackers()[0].m_nStyle, 4u);
    EXPECT_EQ(view->Trackers()[1].m_nStyle, 4u);
    EXPECT_GT(view->Trackers()[1].m_sizeMin.cy, 0) << "a value keeps a line of its font";
    // The primary control stays the first one selected while Shift adds.
    EXPECT_EQ(view->PrimaryControl(), view->m_pLabels[kName]);
    ClickLabel(kChoice, Qt::ShiftModifier);
    EXPECT_EQ(view->Trackers().size(), 3u);
    // The third addition leaves the second tracker at style 4.
    EXPECT_EQ(view->Trackers()[1].m_nStyle, 4u) << "the middle one kept what it had";

    // A plain click starts again.
    SelectValue(kName, false);
    ASSERT_EQ(view->Trackers().size(), 1u);
    // A plain selection replaces the primary control too.
    EXPECT_EQ(view->PrimaryControl(), view->m_pValues[kName]);
    EXPECT_EQ(view->Trackers()[0].m_nStyle, 20u);
    EXPECT_EQ(snapshots, 0);
}

TEST_F(MoveMode, ABandCatchesLabelsBeforeValuesAndOneCaughtGetsHandles) {
    Open();
    Command(ID_OPTION_MOVE_MODE);
    const CRect name = ClientRect(view->m_pLabels[kName]);
    const CRect memo = ClientRect(view->m_pValues[kMemo]);
    // From the blank left of the first label down into the second item's value.
    Drag(QPoint(1, 1), QPoint(memo.left + 2, memo.top + 2));
    std::vector<CWnd*> expected = {view->m_pLabels[kName], view->m_pValues[kName], view->m_pLabels[kMemo],
                                   view->m_pValues[kMemo]};
    // The order is item by item, label then value, not the order of the controls on screen.
    EXPECT_EQ(view->SelectedControls(), expected);
    for (const CRectTracker& t : view->Trackers()) EXPECT_EQ(t.m_nStyle, 4u);
    // Both values carry the same minimum height and the labels none.
    EXPECT_EQ(view->Trackers()[1].m_sizeMin.cy, view->Trackers()[3].m_sizeMin.cy);
    EXPECT_EQ(view->Trackers()[0].m_sizeMin.cy, 0) << "a label has no minimum";

    // A band over nothing but one label.
    Drag(QPoint(1, name.top + 2), QPoint(name.left + 2, name.bottom - 2));
    ASSERT_EQ(view->Trackers().size(), 1u);
    EXPECT_EQ(view->Trackers()[0].m_nStyle, 20u);
    EXPECT_EQ(view->PrimaryControl(), view->m_pLabels[kName]);
    EXPECT_EQ(snapshots, 0) << "a band moves nothing";
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(MoveMode, ABandOverSixHundredControlsAndRectanglesNearTheLimits) {
    std::string header, row;
    // Three hundred columns: the header reads i0,i1,… and the one row has a v in every field.
    for (int i = 0; i < 300; ++i) {
        header += (i ? ",i" : "i") + std::to_string(i);
        row += i ? ",v" : "v";
    }
    Put(dir + "/wide.csv", header + "\r\n" + row + "\r\n");
    Open(dir + "/wide.csv");
    ASSERT_EQ(view->m_nControlCount, 300);
    Command(ID_OPTION_MOVE_MODE);
    // Thirty to a row, ten rows: every label and value on the first screen.
    for (int i = 0; i < 300; ++i) {
        // Labels 20 high and values 25 below them; item 299 lands at x = 5 + 29*28 = 817, y = 5 +
        // 9*60 = 545, its value at (817,570)-(837,595), all inside one screen.
        const int x = 5 + (i % 30) * 28, y = 5 + (i / 30) * 60;
        view->MoveControlItem(view->m_pLabels[i], CRect(x, y, x + 20, y + 20));
        Place(i, CRect(x, y + 25, x + 20, y + 50));
    }
    CRect client;
    view->GetClientRect(&client);
    // The band spans the whole client area, so every one of the 600 controls falls inside it.
    Drag(QPoint(0, 0), QPoint(client.right - 1, client.bottom - 1));
    ASSERT_EQ(view->Trackers().size(), 600u);
    EXPECT_EQ(view->SelectedControls()[0], view->m_pLabels[0]);
    EXPECT_EQ(view->SelectedControls()[599], view->m_pValues[299]);

    // A foreign file's rectangles: inverted and at the ends of the number range.
    Prop(0).m_rect = CRect(2147483000, 2147483000, -2147483000, -2147483000);
    // Spans almost the whole int range, so widths and sums of edges can overflow.
    Prop(1).m_rect = CRect(-2147483647, -2147483647, 2147483647, 2147483647);
    // Rebuilding makes the controls pick up the edited stored rectangles.
    view->RebuildControls();
    SelectValue(0, false);
    SelectValue(1, true);
    for (int i = 2; i < 300; ++i) SelectValue(i, true);
    ASSERT_EQ(view->Trackers().size(), 300u);
    // The spacing and sizing commands are run one after another on the same selection, and every
    // tracker must still be ordered after each one.
    for (UINT id : {ID_ALIGN_SPACE_VERT, ID_ALIGN_SPACE_HORZ, ID_ALIGN_SIZE_TALLER, ID_ALIGN_SIZE_WIDER, ID_ALIGN_RIGHT, ID_ALIGN_BOTTOM}) {
        Command(id);
        for (const CRectTracker& t : view->Trackers()) {
            ASSERT_LE(t.m_rect.left, t.m_rect.right) << id;
            ASSERT_LE(t.m_rect.top, t.m_rect.bottom) << id;
        }
    }
}

TEST_F(MoveMode, ADragStoresBothRectanglesAndKeepsThePlaceAfterARebuild) {
    Open();
    Command(ID_OPTION_MOVE_MODE);
    ClickLabel(kName);
    const CRect before = ClientRect(view->m_pLabels[kName]);
    const CRect value = view->GetValueRectInForm(kName);
    // The hatched border above the label is where the user grabs it.
    const QPoint grab(before.left + 5, before.top - 3);
    Drag(grab, grab + QPoint(30, 200));
    const CRect moved = before + CPoint(30, 200);
    EXPECT_EQ(ClientRect(view->m_pLabels[kName]), moved);
    // A move stores the label and the value rectangles together and sets m_isProperty to 1.
    EXPECT_EQ(Prop(kName).m_labelRect, moved);
    EXPECT_EQ(Prop(kName).m_rect, value) << "the value's current place";
    EXPECT_EQ(Prop(kName).m_isProperty, 1);
    EXPECT_EQ(view->Trackers()[0].m_rect, moved);
    EXPECT_EQ(snapshots, 1);
    EXPECT_TRUE(doc->IsModified());

    // After rebuilding, the stored place is read back; each selected control must belong to the
    // new controls of its own item.
    view->RebuildControls();
    EXPECT_EQ(view->GetLabelRectInForm(kName), moved);
    // The old controls' selection went with them.
    for (CWnd* selected : view->SelectedControls())
        EXPECT_TRUE(selected == view->m_pLabels[view->ItemIndexOfControl(selected)] ||
                    selected == view->m_pValues[view->ItemIndexOfControl(selected)]);
}

TEST_F(MoveMode, EscCancelsADragAndAResizeKeepsTheMinimumHeight) {
    Open();
    Command(ID_OPTION_MOVE_MODE);
    SelectValue(kName, false);
    const CRect before = ClientRect(view->m_pValues[kName]);
    const CItemProperty stored = Prop(kName);
    const QPoint grab(before.left + 5, before.top - 3);
    // Esc is queued before the release, so the drag ends with nothing moved and nothing stored.
    Drag(grab, grab + QPoint(40, 40), true);
    EXPECT_EQ(ClientRect(view->m_pValues[kName]), before);
    EXPECT_EQ(Prop(kName).m_rect, stored.m_rect);
    EXPECT_EQ(Prop(kName).m_isProperty, stored.m_isProperty);
    EXPECT_EQ(snapshots, 0);
    EXPECT_FALSE(doc->IsModified());

    // The bottom handle dragged far up: the value keeps a line of its font.
    const int minimum = view->Trackers()[0].m_sizeMin.cy;
    ASSERT_GT(minimum, 0);
    // Two pixels below the bottom edge, mid-width, is the bottom handle.
    const QPoint handle((before.left + before.right) / 2, before.bottom + 2);
    // 300 pixels up would make the height negative; the tracker's minimum holds it at one line of
    // the font while the top stays put.
    Drag(handle, handle - QPoint(0, 300));
    EXPECT_EQ(ClientRect(view->m_pValues[kName]).top, before.top);
    EXPECT_EQ(ClientRect(view->m_pValues[kName]).Height(), minimum);
    EXPECT_EQ(snapshots, 1);
}

TEST_F(MoveMode, TheCursorFollowsThePartUnderTheMouse) {
    Open();
    Command(ID_OPTION_MOVE_MODE);
    ClickLabel(kName);
    const CRect r = ClientRect(view->m_pLabels[kName]);
    struct Case {
        QPoint at;
        Qt::CursorShape shape;
    };
    // Corners, edge midpoints and a point on the top border clear of any handle. Each case is at
    // least two pixels outside the label.
    const Case cases[] = {
        {QPoint(r.left - 3, r.top - 3), Qt::SizeFDiagCursor},
        {QPoint(r.right + 2, r.top - 3), Qt::SizeBDiagCursor},
        {QPoint((r.left + r.right) / 2, r.bottom + 2), Qt::SizeVerCursor},
        {QPoint(r.right + 2, (r.top + r.bottom) / 2), Qt::SizeHorCursor},
        {QPoint(r.left + 10, r.top - 3), Qt::SizeAllCursor},
    };
    for (const Case& c : cases) {
        // The real cursor is placed too, so the event point and the global cursor position agree.
        QCursor::setPos(Form()->mapToGlobal(c.at));
        QMouseEvent move(QEvent::MouseMove, QPointF(c.at), QPointF(Form()->mapToGlobal(c.at)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(Form(), &move);
        EXPECT_EQ(Form()->cursor().shape(), c.shape) << c.at.x() << "," << c.at.y();
    }
}

TEST_F(MoveMode, EqualSpacingInEitherOrderOfSelection) {
    for (bool bottomFirst : {false, true}) {
        Open();
        Command(ID_OPTION_MOVE_MODE);
        // Tops 10, 50 and 200, each 20 high.
        Place(kName, CRect(300, 10, 400, 30));
        Place(kMemo, CRect(300, 50, 400, 70));
        Place(kChoice, CRect(300, 200, 400, 220));
        const int order[2][3] = {{kName, kMemo, kChoice}, {kChoice, kMemo, kName}};
        // The first selection is plain and the rest add with Shift, top down or bottom up.
        for (int k = 0; k < 3; ++k) SelectValue(order[bottomFirst][k], k > 0);
        ASSERT_EQ(view->Trackers().size(), 3u);
        const int before = snapshots;
        Command(ID_ALIGN_SPACE_VERT);
        // The outer values stay; the 150 pixels of gap between 10..220, less 60 of height, split
        // into 75 each, so the middle value's top is 30 + 75 = 105 whichever order was used.
        EXPECT_EQ(view->GetValueRectInForm(kName).top, 10) << bottomFirst;
        EXPECT_EQ(view->GetValueRectInForm(kMemo).top, 105) << bottomFirst;
        EXPECT_EQ(view->GetValueRectInForm(kChoice).top, 200) << bottomFirst;
        EXPECT_EQ(Prop(kMemo).m_rect.top, 105);
        EXPECT_EQ(snapshots, before + 1);
        // Closed so the next pass opens a fresh document.
        CloseView();
    }
}

TEST_F(MoveMode, NudgesAreOneUndoStepARunAndStopAtTheEdge) {
    Open();
    Command(ID_OPTION_MOVE_MODE);
    SelectValue(kName, false);
    const CRect start = view->GetValueRectInForm(kName);
    const CItemProperty stored = Prop(kName);
    // Three Lefts and then two Ups: each run of one arrow is recorded as a single undo step, so
    // two steps in all.
    for (int n = 0; n < 3; ++n) Key(Qt::Key_Left);
    for (int n = 0; n < 2; ++n) Key(Qt::Key_Up);
    EXPECT_EQ(view->GetValueRectInForm(kName), start - CPoint(3, 2));
    EXPECT_EQ(Prop(kName).m_rect, start - CPoint(3, 2));
    EXPECT_EQ(snapshots, 2);

    // The undo gives back the place after the run of Left: the Up run was its own step. It drops
    // the selection and leaves move mode on.
    ASSERT_FALSE(view->Trackers().empty());
    view->SendMessage(WM_COMMAND, ID_EDIT_UNDO);
    EXPECT_EQ(Prop(kName).m_rect, start - CPoint(3, 0));
    EXPECT_TRUE(view->Trackers().empty());
    EXPECT_TRUE(view->SelectedControls().empty());
    EXPECT_EQ(view->m_nMoveMode, 1);
    // The original place differs from the place after the Left run, so the check above tells one
    // run undone from both.
    EXPECT_NE(stored.m_rect, start - CPoint(3, 0));

    // At the left edge nothing moves: no undo step, no change.
    view->RebuildControls();
    Command(ID_OPTION_MOVE_MODE);
    Command(ID_OPTION_MOVE_MODE);
    Place(kName, CRect(0, 100, 80, 125));
    // Cleared so the check below sees only what the blocked nudge does.
    doc->SetModifiedFlag(FALSE);
    const int before = snapshots;
    SelectValue(kName, false);
    Key(Qt::Key_Left);
    EXPECT_EQ(view->GetValueRectInForm(kName).left, 0);
    EXPECT_EQ(snapshots, before);
    EXPECT_FALSE(doc->IsModified());
    // Without a tracker an arrow does nothing either.
    view->ClearSelection();
    Key(Qt::Key_Right);
    EXPECT_EQ(snapshots, before);
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(MoveMode, AlignmentAndSizeCommandsEachOneUndo) {
    struct Case {
        UINT id;
        CRect a, b, c;
    };
    // Three values: (10,10)-(110,40), (40,60)-(100,100), (20,150)-(200,190).
    const Case cases[] = {
        {ID_ALIGN_LEFT, {10, 10, 110, 40}, {10, 60, 70, 100}, {10, 150, 190, 190}},
        {ID_ALIGN_RIGHT, {100, 10, 200, 40}, {140, 60, 200, 100}, {20, 150, 200, 190}},
        {ID_ALIGN_TOP, {10, 10, 110, 40}, {40, 10, 100, 50}, {20, 10, 200, 50}},
        {ID_ALIGN_BOTTOM, {10, 160, 110, 190}, {40, 150, 100, 190}, {20, 150, 200, 190}},
        {ID_ALIGN_SIZE_TALLER, {10, 10, 110, 50}, {40, 60, 100, 100}, {20, 150, 200, 190}},
        {ID_ALIGN_SIZE_SHORTER, {10, 10, 110, 40}, {40, 60, 100, 90}, {20, 150, 200, 180}},
        {ID_ALIGN_SIZE_WIDER, {10, 10, 190, 40}, {40, 60, 220, 100}, {20, 150, 200, 190}},
        {ID_ALIGN_SIZE_NARROWER, {10, 10, 70, 40}, {40, 60, 100, 100}, {20, 150, 80, 190}},
        // Gaps 20 and 50 become 35 each.
        {ID_ALIGN_SPACE_VERT, {10, 10, 110, 40}, {40, 75, 100, 115}, {20, 150, 200, 190}},
        // In the order of their left edges (A, C, B) the gaps -90 and -160 become -125 each.
        {ID_ALIGN_SPACE_HORZ, {10, 10, 110, 40}, {40, 60, 100, 100}, {-15, 150, 165, 190}},
    };
    Open();
    Command(ID_OPTION_MOVE_MODE);
    Place(kName, CRect(10, 10, 110, 40));
    Place(kMemo, CRect(40, 60, 100, 100));
    Place(kAmount, CRect(20, 150, 200, 190));
    const CItemProperty before[3] = {Prop(kName), Prop(kMemo), Prop(kAmount)};
    SelectValue(kName, false);
    // The alignment commands need at least two trackers.
    EXPECT_FALSE(State(ID_ALIGN_LEFT).enabled) << "one tracker";
    SelectValue(kMemo, true);
    SelectValue(kAmount, true);
    EXPECT_TRUE(State(ID_ALIGN_LEFT).enabled);
    for (const Case& c : cases) {
        // Each command must add exactly one step, measured from the count before it.
        const int n = snapshots;
        Command(c.id);
        const std::vector<CRect> expected = {c.a, c.b, c.c};
        EXPECT_EQ(TrackerRects(), expected) << c.id;
        EXPECT_EQ(Prop(kMemo).m_rect, c.b) << c.id;
        EXPECT_EQ(snapshots, n + 1) << c.id;
        EXPECT_TRUE(doc->IsModified()) << c.id;
        // One undo gives the places back (the selection goes with the undo).
        view->SendMessage(WM_COMMAND, ID_EDIT_UNDO);
        EXPECT_EQ(Prop(kName).m_rect, before[0].m_rect) << c.id;
        EXPECT_EQ(Prop(kMemo).m_rect, before[1].m_rect) << c.id;
        EXPECT_EQ(Prop(kAmount).m_rect, before[2].m_rect) << c.id;
        EXPECT_EQ(view->m_nMoveMode, 1) << "move mode survives the undo";
        EXPECT_TRUE(view->Trackers().empty()) << "the undo drops the selection";
        // The undo dropped the selection, so it is made again, in the same order, for the next
        // case.
        SelectValue(kName, false);
        SelectValue(kMemo, true);
        SelectValue(kAmount, true);
    }
}

TEST_F(MoveMode, TheHiddenItemsSwitchRebuildsWithTheFocusBack) {
    Open();
    // Checked means hidden items are hidden at first.
    EXPECT_EQ(State(ID_OPTION_HIDE_HIDDEN_ITEMS).check, 1);
    view->FocusItem(kMemo);
    QApplication::processEvents();
    // Turning the switch off rebuilds the controls; the hidden item's value becomes visible and
    // the focus returns to the item that had it.
    Command(ID_OPTION_HIDE_HIDDEN_ITEMS);
    EXPECT_EQ(State(ID_OPTION_HIDE_HIDDEN_ITEMS).check, 0);
    EXPECT_TRUE(view->m_pValues[kSecret]->GetStyle() & WS_VISIBLE);
    EXPECT_EQ(view->GetFocusedItem(), kMemo);
    Command(ID_OPTION_HIDE_HIDDEN_ITEMS);
    EXPECT_FALSE(view->m_pValues[kSecret]->GetStyle() & WS_VISIBLE);
}

TEST_F(MoveMode, HorizontalScrollingModeAndBackResetsTheSlider) {
    Open();
    // The horizontal slider starts on card 1.
    ShowCard(1);
    ASSERT_EQ(view->GetScrollPos(SB_HORZ), 1);
    Command(ID_FORM_HSCROLL_MODE);
    EXPECT_EQ(State(ID_FORM_HSCROLL_MODE).check, 1);
    CRect client;
    view->GetClientRect(&client);
    // In scrolling mode the horizontal extent is the form's width, at least the client width.
    EXPECT_GE(view->GetTotalSize().cx, client.Width()) << "the form's own width";
    Command(ID_FORM_HSCROLL_MODE);
    EXPECT_EQ(State(ID_FORM_HSCROLL_MODE).check, 0);
    // Switching back makes the horizontal range card indices 0 to DisplayCardCount()-1 again, and
    // the position returns to the current card.
    EXPECT_EQ(view->GetTotalSize().cx, 200);
    int low = -1, high = -1;
    view->GetScrollRange(SB_HORZ, &low, &high);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, Data().DisplayCardCount() - 1);
    EXPECT_EQ(view->GetScrollPos(SB_HORZ), 1) << "the current card after the rebuild";
}

TEST_F(MoveMode, Screenshots) {
    Open();
    Command(ID_OPTION_MOVE_MODE);
    ClickLabel(kName);
    SelectValue(kMemo, true);
    SelectValue(kAmount, true);
    QApplication::processEvents();
    // Three trackers without handles, then one with handles after a plain selection.
    Screenshot("move-mode-trackers.png");
    SelectValue(kName, false);
    QApplication::processEvents();
    Screenshot("move-mode-handles.png");
    const CRect memo = ClientRect(view->m_pValues[kMemo]);
    // The callback runs while the button is held, so this image shows the band being drawn.
    Drag(QPoint(1, 1), QPoint(memo.left + 40, memo.top + 10), false,
         [this] { Screenshot("move-mode-rubber-band.png"); });
    // The band over the first two items leaves something selected once the drag ends.
    EXPECT_FALSE(view->Trackers().empty());
}

}  // namespace
}  // namespace cardform
