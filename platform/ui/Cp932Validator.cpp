#include "Cp932Validator.h"

#include "Beep.h"
#include "CodePageFit.h"
#include "QtText.h"

QValidator::State Cp932Validator::validate(QString& input, int&) const {
    if (FitsCodePage932(input)) return Acceptable;
    // The look-alike table's punctuation takes the forms code page 932 has, one for one.
    std::u16string units(reinterpret_cast<const char16_t*>(input.utf16()), static_cast<size_t>(input.size()));
    if (cp932::ReplaceLookAlikes(units) > 0) {
        const QString fitted = QString::fromUtf16(units.data(), static_cast<qsizetype>(units.size()));
        if (FitsCodePage932(fitted)) {
            input = fitted;
            return Acceptable;
        }
    }
    LayerBeep();
    return Invalid;
}
