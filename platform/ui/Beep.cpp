/*
 * Every beep goes through LayerBeep, which counts it for BeepCount before sounding Qt's beep;
 * MessageBeep ignores its sound type.
 */
#include "Beep.h"

#include <QApplication>

#include "Wnd.h"

namespace {
int g_beeps = 0;
}  // namespace

void LayerBeep() {
    ++g_beeps;
    QApplication::beep();
}

void MessageBeep(UINT) { LayerBeep(); }

namespace platform_testing {
int BeepCount() { return g_beeps; }
}  // namespace platform_testing
