#pragma once
#include <QComboBox>

// A combo box that tells its parent before its list drops down (CBN_DROPDOWN). An editable one
// takes the whole text of the item chosen into its edit, also when its list shows the item cut.
class ComboWidget : public QComboBox {
    Q_OBJECT
public:
    explicit ComboWidget(QWidget* parent);
    void showPopup() override;
    // The edit holds the whole text of the item at index, when the list shows it cut.
    void TakeWholeChoice(int index);
};
