// One application object for the whole test binary, created before the first test. Test
// binaries of windowed code add this file with quelt_test(... QT).
#include <errno.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>

namespace {
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // No test reaches the machine's print server, whatever queues it has: the print server
        // is the one CUPS_SERVER names, asked by the program and the toolkit's print support
        // alike, and here it names none (no server listens on /dev/null) before anything asks.
        // A test that needs a printer starts a server of its own and names it for a while.
        ::setenv("CUPS_SERVER", "/dev/null", 1);
        // The binary's own name, as the toolkit would take it from a real command line.
        static int argc = 1;
        static char* argv[] = {program_invocation_short_name, nullptr};
        // As at start-up: the browser engine shares the toolkit's OpenGL contexts.
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        app = new QApplication(argc, argv);
    }
    void TearDown() override {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete app;
        app = nullptr;
    }
    QApplication* app = nullptr;
};
const auto* const registered = ::testing::AddGlobalTestEnvironment(new QtEnvironment);
}  // namespace
