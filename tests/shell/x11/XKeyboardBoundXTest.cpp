// The keyboard's wait for the program is bounded: a key whose handling opens a loop that nothing
// ends, the toolkit's or the program's own, fails the test at the bound, with the window named,
// instead of hanging the whole run.
#include <X11/keysym.h>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "Dialog.h"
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

// The window shown and active, the wait bound to 3 s and "xyz" typed into it: its first key
// opens the loop.
bool TypeInto(QWidget& window, XKeyboard& keys) {
    if (!keys.Ok()) return false;
    window.resize(200, 100);
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window)) return false;
    keys.SetIdleBound(std::chrono::seconds(3));
    keys.Type("xyz");
    return true;
}

TEST(XKeyboardBound, AModalLoopNothingEndsFailsTheWaitInsteadOfHangingIt) {
    XKeyboard keys;
    OpensAModalWindow window;
    ASSERT_TRUE(TypeInto(window, keys));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_NONFATAL_FAILURE(keys.WaitIdle(), "nobody closes me");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Any key opens one of the program's own dialogs (the one-line input), which no key closes: the
// letters typed after the first go into its field.
class OpensAProgramDialog : public QWidget {
public:
    CDialog* running = nullptr;
    INT_PTR result = 0;

protected:
    void keyPressEvent(QKeyEvent*) override {
        if (running) return;
        CDialog dialog(102);
        running = &dialog;
        result = dialog.DoModal();
        running = nullptr;
    }
};

TEST(XKeyboardBound, TheProgramsOwnDialogNothingEndsIsEndedAtTheBound) {
    XKeyboard keys;
    OpensAProgramDialog window;
    // Should the wait not end the dialog, this does, so that the test fails instead of hanging.
    QTimer rescue;
    rescue.setSingleShot(true);
    QObject::connect(&rescue, &QTimer::timeout, [&] {
        if (window.running) window.running->EndDialog(IDABORT);
    });
    rescue.start(std::chrono::seconds(15));
    ASSERT_TRUE(TypeInto(window, keys));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_NONFATAL_FAILURE(keys.WaitIdle(), "QUELT for Windows");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(window.running, nullptr);
    EXPECT_EQ(window.result, IDCANCEL);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
