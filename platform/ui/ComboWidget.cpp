#include "ComboWidget.h"

#include "WndState.h"

void ComboWidget::showPopup() {
    if (WndState* st = WndState::Of(this)) NotifyParent(st, CBN_DROPDOWN);
    QComboBox::showPopup();
}
