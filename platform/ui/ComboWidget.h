#pragma once
#include <QComboBox>

// A combo box that tells its parent before its list drops down (CBN_DROPDOWN).
class ComboWidget : public QComboBox {
    Q_OBJECT
public:
    explicit ComboWidget(QWidget* parent) : QComboBox(parent) {}
    void showPopup() override;
};
