#include "EditLineWidget.h"

#include "Cp932Validator.h"

EditLineWidget::EditLineWidget(QWidget* parent) : QLineEdit(parent) {
    setValidator(new Cp932Validator(this));
    setFrame(true);
}
