/*
 * Every change of the current index calls TakeWholeChoice, which puts an item's stored whole text
 * into an editable box's line edit. showPopup sends CBN_DROPDOWN to the parent and colours the
 * list before the toolkit opens it.
 */
#include "ComboWidget.h"

#include <QAbstractItemView>
#include <QLineEdit>

#include "QtText.h"
#include "WndState.h"

// The drop-down list asks the combo box's parent for its colours (WM_CTLCOLORLISTBOX).
void ApplyDropListColor(WndState* st, QWidget* list);

ComboWidget::ComboWidget(QWidget* parent) : QComboBox(parent) {
    connect(this, &QComboBox::currentIndexChanged, this, &ComboWidget::TakeWholeChoice);
}

void ComboWidget::TakeWholeChoice(int index) {
    if (!isEditable() || !lineEdit() || index < 0) return;
    const QVariant whole = itemData(index, kWholeTextRole);
    // Only items that store a CString whole text change the edit; for other items the edit keeps
    // the text the toolkit gave it.
    if (whole.metaType() == QMetaType::fromType<CString>())
        lineEdit()->setText(ToQString(whole.value<CString>()));
}

void ComboWidget::showPopup() {
    if (WndState* st = WndState::Of(this)) {
        NotifyParent(st, CBN_DROPDOWN);
        // The window state is looked up again after the notification, because the parent's handler
        // can change or end the window.
        if (WndState* again = WndState::Of(this)) ApplyDropListColor(again, view());
    }
    QComboBox::showPopup();
}
