#pragma once
// The browser engine as the test command gives it, also where a test runs on its own: no sandbox
// for the superuser, no GPU. Set before the first engine view is made.
#include <QtGlobal>

inline void UseTheTestsBrowserEngine() {
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
}
