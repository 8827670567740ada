#include "Cp932Validator.h"

#include "Beep.h"
#include "QtText.h"

QValidator::State Cp932Validator::validate(QString& input, int&) const {
    if (FitsCodePage932(input)) return Acceptable;
    LayerBeep();
    return Invalid;
}
