// One application object for the whole test binary, created before the first test. Test
// binaries of windowed code add this file with quelt_test(... QT).
#include <gtest/gtest.h>

#include <QApplication>

namespace {
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = QUELT_TEST_NAME;
        static char* argv[] = {name, nullptr};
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
