// The program's tests on a real X server: a desktop of the binary's own (PrivateDisplay), then
// the toolkit on its X platform there, then the tests. A desktop that cannot be started fails
// the binary; the tests are never skipped for want of one.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "DesktopInputMethod.h"
#include "PrivateDisplay.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    PrivateDisplay desktop;
    if (const std::string error = desktop.Start(); !error.empty()) {
        std::fprintf(stderr, "x11 tests: no private desktop: %s\n", error.c_str());
        return 1;
    }
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    // As at start-up: the browser engine shares the toolkit's OpenGL contexts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    int result = 1;
    {
        int qargc = 1;
        char* qargv[] = {argv[0], nullptr};
        QApplication app(qargc, qargv);
        result = RUN_ALL_TESTS();
        // The input method's answers for the tests' closed windows come in before the toolkit
        // and its input method module end, as at the program's own end.
        SettleDesktopInputMethod();
    }
    return result;
}
