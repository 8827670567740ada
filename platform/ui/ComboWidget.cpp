#include "ComboWidget.h"

#include <QAbstractItemView>

#include "WndState.h"

// The drop-down list asks the combo box's parent for its colours (WM_CTLCOLORLISTBOX).
void ApplyDropListColor(WndState* st, QWidget* list);

void ComboWidget::showPopup() {
    if (WndState* st = WndState::Of(this)) {
        NotifyParent(st, CBN_DROPDOWN);
        if (WndState* again = WndState::Of(this)) ApplyDropListColor(again, view());
    }
    QComboBox::showPopup();
}
