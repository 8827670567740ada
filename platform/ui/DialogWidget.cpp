#include "DialogWidget.h"

#include <QKeyEvent>

// Keys the toolkit's dialog would act on (Escape, Enter) have been through the dialog
// object's pre-translation already; the rest take the plain widget's way.
void DialogWidget::keyPressEvent(QKeyEvent* e) { QWidget::keyPressEvent(e); }
