// The keyboard's wait for the program is bounded: a key whose handling opens a loop that nothing
// ends fails the test at the bound, with the window named, instead of hanging the whole run.
#include <X11/keysym.h>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>
#include <chrono>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "XKeyboard.h"

namespace {

// Any key opens a modal window that no key closes (none of the letters typed is Escape).
class OpensAModalWindow : public QWidget {
protected:
    void keyPressEvent(QKeyEvent*) override {
        QDialog dialog(this);
        dialog.setWindowTitle("nobody closes me");
        dialog.exec();
    }
};

TEST(XKeyboardBound, AModalLoopNothingEndsFailsTheWaitInsteadOfHangingIt) {
    XKeyboard keys;
    ASSERT_TRUE(keys.Ok());
    OpensAModalWindow window;
    window.resize(200, 100);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    keys.SetIdleBound(std::chrono::seconds(3));
    keys.Type("xyz");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_NONFATAL_FAILURE(keys.WaitIdle(), "nobody closes me");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
