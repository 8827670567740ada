#include "QtText.h"

#include "Codec932.h"

QString ToQString(const CString& text) {
    const std::u16string u = cp932::ToUtf16(text.View());
    return QString::fromUtf16(u.data(), static_cast<qsizetype>(u.size()));
}

QString ToQString(const char* text) { return ToQString(CString(text ? text : "")); }

CString FromQString(const QString& text, int* unmapped) {
    const std::u16string_view u(reinterpret_cast<const char16_t*>(text.utf16()),
                                static_cast<size_t>(text.size()));
    return CString(std::string_view(cp932::FromUtf16(u, unmapped)));
}

bool FitsCodePage932(const QString& text) {
    int unmapped = 0;
    FromQString(text, &unmapped);
    return unmapped == 0;
}
