// Files dragged from another program onto the running program's main window: what the program
// answers the source, and the files it opens.
#include "ShellFixture.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include "MDIChildWnd.h"

namespace {

// The source offers these actions, and proposes one by the modifiers held (Shift a move, Alt a
// link, as file managers do); the program's answer to the drag's entry, each move over the
// window and the drop, and whether the file was opened.
struct Offer {
    const char* name;
    Qt::DropActions possible;
    Qt::KeyboardModifiers held;
    Qt::DropAction proposed;
    bool taken;  // answered as a copy and opened; otherwise refused
};
void PrintTo(const Offer& c, std::ostream* os) { *os << c.name; }

class DroppedFiles : public Shell, public ::testing::WithParamInterface<Offer> {};

TEST_P(DroppedFiles, AreAnsweredAsACopyNeverAsAMove) {
    const Offer& c = GetParam();
    ASSERT_TRUE(Start({Sample("first.qcsv")}));
    ASSERT_EQ(Children().size(), 1u);
    const CString second = Sample("second.qcsv");
    QWidget* main = Main()->GetWidget();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromUtf8(second.GetString()))});
    const QPoint at = main->rect().center();

    QDragEnterEvent enter(at, c.possible, &data, Qt::LeftButton, c.held);
    QDragMoveEvent move(at, c.possible, &data, Qt::LeftButton, c.held);
    QDropEvent drop(QPointF(at), c.possible, &data, Qt::LeftButton, c.held);
    for (QDropEvent* e : {static_cast<QDropEvent*>(&enter), static_cast<QDropEvent*>(&move), &drop}) {
        ASSERT_EQ(e->proposedAction(), c.proposed) << e->type();
        QApplication::sendEvent(main, e);
        EXPECT_EQ(e->isAccepted(), c.taken) << e->type();
        if (c.taken) {
            EXPECT_EQ(e->dropAction(), Qt::CopyAction) << e->type();
        }
    }
    QApplication::processEvents();
    EXPECT_EQ(Children().size(), c.taken ? 2u : 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Shell, DroppedFiles,
    ::testing::Values(
        Offer{"MoveProposed", Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::ShiftModifier, Qt::MoveAction, true},
        Offer{"LinkProposed", Qt::CopyAction | Qt::LinkAction, Qt::AltModifier, Qt::LinkAction, true},
        Offer{"CopyProposed", Qt::CopyAction | Qt::MoveAction, Qt::NoModifier, Qt::CopyAction, true},
        // A copy is not to be had: the drop is refused and the file stays put.
        Offer{"OnlyAMove", Qt::MoveAction, Qt::NoModifier, Qt::MoveAction, false}),
    [](const ::testing::TestParamInfo<Offer>& info) { return std::string(info.param.name); });

}  // namespace
