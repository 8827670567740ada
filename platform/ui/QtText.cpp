#include "QtText.h"

#include <cstring>
#include <string>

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

QString ToQStringLf(const CString& text) {
    const char* p = text.GetString();
    const int n = text.GetLength();
    if (!std::memchr(p, '\r', static_cast<size_t>(n))) return ToQString(text);
    std::string lf;
    lf.reserve(static_cast<size_t>(n));
    for (const char* at = p; at < p + n;) {
        const char* cr = static_cast<const char*>(std::memchr(at, '\r', static_cast<size_t>(p + n - at)));
        const char* stop = cr ? cr : p + n;
        lf.append(at, static_cast<size_t>(stop - at));
        if (!cr) break;
        if (cr + 1 == p + n || cr[1] != '\n') lf += '\r';
        at = cr + 1;
    }
    const std::u16string u = cp932::ToUtf16(lf);
    return QString::fromUtf16(u.data(), static_cast<qsizetype>(u.size()));
}

CString FromQStringCrLf(const QString& text) {
    const std::string plain = cp932::FromUtf16(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size())));
    if (plain.find('\n') == std::string::npos) return CString(std::string_view(plain));
    std::string out;
    out.reserve(plain.size() + plain.size() / 8);
    for (const char c : plain) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return CString(std::string_view(out));
}

bool FitsCodePage932(const QString& text) {
    int unmapped = 0;
    FromQString(text, &unmapped);
    return unmapped == 0;
}
