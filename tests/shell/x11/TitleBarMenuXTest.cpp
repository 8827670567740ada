// A right click on a document window's title bar opens that window's own menu, once.
#include <X11/keysym.h>

#include <QApplication>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStyle>
#include <string>
#include <vector>

#include "MouseClicks.h"
#include "TwoWindows.h"

namespace two_windows {
namespace {

// Counts the menus that show, and closes each one as it shows (as Escape would).
class MenuCounter : public QObject {
public:
    std::vector<QStringList> shown;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show)
            if (auto* menu = qobject_cast<QMenu*>(o)) {
                QStringList texts;
                for (QAction* a : menu->actions())
                    if (a->isVisible() && !a->isSeparator()) texts << a->text().section('(', 0, 0);
                shown.push_back(texts);
                QMetaObject::invokeMethod(menu, &QMenu::close, Qt::QueuedConnection);
            }
        return false;
    }
};

// A right click on a restored document window's title bar opens that window's own menu, in
// Japanese, and no other menu before or after it.
TEST_F(TwoWindows, ARightClickOnATitleBarOpensOneMenu) {
    ASSERT_TRUE(StartTwo());  // two restored windows side by side
    QMdiSubWindow* sub = second->GetSubWindow();
    ASSERT_FALSE(sub->isMaximized());
    MenuCounter counter;
    qApp->installEventFilter(&counter);
    const QPoint at = sub->mapToGlobal(mouse::TitleBarPart(sub, QStyle::SC_TitleBarLabel));
    keys.RightClick(at.x(), at.y());
    keys.WaitIdle();
    // A second menu would come once the first closed.
    QTest::qWait(200);
    keys.WaitIdle();
    qApp->removeEventFilter(&counter);
    ASSERT_EQ(counter.shown.size(), 1u);
    EXPECT_EQ(counter.shown[0], QStringList({"元に戻す", "移動", "サイズ", "最小化", "最大化", "閉じる"}));
}

}  // namespace
}  // namespace two_windows
