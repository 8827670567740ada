#include "QtText.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Codec932.h"
#include "LargePages.h"
#include "Mbcs.h"

namespace {

std::u16string_view Units(const QString& text) {
    return std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size()));
}

// Decoded straight into the string, made as long as the bytes (no character takes more units
// than bytes) and cut to what the text took: the part never written is never touched, so it
// costs neither time nor memory.
QString Decode(std::string_view bytes, bool crLfAsLf) {
    QString out(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    AdviseLargePages(out.data(), bytes.size() * sizeof(char16_t));
    out.resize(static_cast<qsizetype>(cp932::DecodeInto(bytes, reinterpret_cast<char16_t*>(out.data()), crLfAsLf)));
    return out;
}

CString Encode(const QString& text, bool lfAsCrLf, int* unmapped) {
    const std::u16string_view units = Units(text);
    const int length = static_cast<int>(cp932::EncodedLength(units, lfAsCrLf));
    CString out;
    if (length == 0) {
        if (unmapped) *unmapped = 0;
        return out;
    }
    char* buffer = out.GetBuffer(length);
    cp932::EncodeInto(units, buffer, static_cast<std::size_t>(length), lfAsCrLf, unmapped);
    out.ReleaseBuffer(length);
    return out;
}

}  // namespace

QString ToQString(const CString& text) { return Decode(text.View(), false); }

QString ToQString(const char* text) { return Decode(text ? std::string_view(text) : std::string_view(), false); }

CString FromQString(const QString& text, int* unmapped) { return Encode(text, false, unmapped); }

QString ToQStringLf(std::string_view text) { return Decode(text, true); }

std::size_t LengthLf(std::string_view text) { return cp932::DecodedLength(text, true); }

CString FromQStringCrLf(const QString& text) { return Encode(text, true, nullptr); }

std::size_t TextLengthCrLf(const QString& text) { return cp932::EncodedLength(Units(text), true); }

std::size_t CopyTextCrLf(const QString& text, char* out, std::size_t outMax) {
    return cp932::EncodeInto(Units(text), out, outMax, true);
}

QString ToWindowText(const QString& text) {
    if (text.size() <= kWindowTextLimit) return text;
    qsizetype keep = kWindowTextLimit - 1;
    if (text[keep - 1].isHighSurrogate()) --keep;  // a character is never split
    return text.left(keep) + QChar(0x2026);
}

namespace {
// The character that begins at the byte, in bytes (a lead byte at the end stands alone).
std::size_t CharBytes(std::string_view text, std::size_t at) {
    return static_cast<std::size_t>(
        CharLen932(text.data() + at, static_cast<int>(std::min<std::size_t>(text.size() - at, 2))));
}
}  // namespace

std::size_t ShownBytes(std::string_view text) {
    // No character takes more than two bytes: a text of at most the limit's bytes is whole.
    if (text.size() <= static_cast<std::size_t>(kWindowTextLimit)) return text.size();
    std::size_t at = 0, keep = 0;
    for (qsizetype n = 0; at < text.size(); ++n) {
        if (n == kWindowTextLimit - 1) keep = at;
        if (n == kWindowTextLimit) return keep;  // a character past the limit
        at += CharBytes(text, at);
    }
    return text.size();
}

QString ToWindowText(std::string_view text) {
    const std::size_t shown = ShownBytes(text);
    if (shown == text.size()) return Decode(text, false);
    return Decode(text.substr(0, shown), false) + QChar(0x2026);
}

QString ToWindowText(const CString& text) { return ToWindowText(text.View()); }

QString ToWindowText(const char* text) {
    return ToWindowText(text ? std::string_view(text) : std::string_view());
}

namespace {

std::size_t CharCount(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t at = 0; at < text.size(); at += CharBytes(text, at)) ++n;
    return n;
}

// The byte at which the character numbered k (from 0) begins.
std::size_t CharOffset(std::string_view text, std::size_t k) {
    std::size_t at = 0;
    for (; k > 0 && at < text.size(); --k) at += CharBytes(text, at);
    return at;
}

// One line of a message as shown, and its characters.
std::string ShownLine(std::string_view line, std::size_t& characters) {
    const std::size_t n = CharCount(line);
    const auto limit = static_cast<std::size_t>(kMessageLineLimit);
    characters = std::min(n, limit);
    if (n <= limit) return std::string(line);
    const std::size_t head = limit / 2 - 1, tail = limit / 2;
    std::string shown(line.substr(0, CharOffset(line, head)));
    shown += kCutMark;
    shown += line.substr(CharOffset(line, n - tail));
    return shown;
}

}  // namespace

QString ToMessageText(const CString& text) {
    const std::string_view all = text.View();
    // LF is never the second byte of a character: the lines split at each one.
    const auto budget = static_cast<std::size_t>(kWindowTextLimit);
    std::vector<std::string> first, last;
    std::size_t used = 0;
    std::size_t from = 0;            // the first byte not yet taken from the start
    std::size_t to = all.size();     // the byte after the last not yet taken from the end
    bool whole = false;
    // From the start: the first line, and the next while they fit in half the budget.
    while (true) {
        const std::size_t end = std::min(all.find('\n', from), all.size());
        std::size_t n = 0;
        std::string line = ShownLine(all.substr(from, end - from), n);
        if (!first.empty() && used + n > budget / 2) break;
        first.push_back(std::move(line));
        used += n + 1;
        if (end == all.size()) {
            whole = true;
            break;
        }
        from = end + 1;
    }
    if (!whole) {
        // From the end: the last line, and the ones before it while they fit in the rest.
        // (Some line is left: the first loop stopped before one, if only an empty last line.)
        const std::size_t room = used + budget / 2;
        while (true) {
            const std::size_t lf = all.rfind('\n', to - 1);
            const std::size_t begin = lf == std::string_view::npos || lf < from ? from : lf + 1;
            std::size_t n = 0;
            std::string line = ShownLine(all.substr(begin, to - begin), n);
            if (!last.empty() && used + n > room) break;
            last.push_back(std::move(line));
            used += n + 1;
            if (begin == from) {
                whole = true;
                break;
            }
            to = begin - 1;
        }
    }
    std::string shown;
    for (const std::string& line : first) shown.append(line).append("\n");
    if (!whole) shown.append(kCutMark).append("\n");
    for (auto it = last.rbegin(); it != last.rend(); ++it) shown.append(*it).append("\n");
    shown.pop_back();
    return Decode(shown, false);
}

ItemText ToItemText(const CString& text) {
    ItemText item{ToWindowText(text), QVariant()};
    if (ShownBytes(text.View()) < static_cast<std::size_t>(text.GetLength()))
        item.whole = QVariant::fromValue(text);
    return item;
}

CString FromItemText(const QVariant& whole, const QString& shown) {
    return whole.metaType() == QMetaType::fromType<CString>() ? whole.value<CString>()
                                                              : FromQString(shown);
}

bool SameTextLf(std::string_view text, const QString& lf) { return cp932::DecodesTo(text, Units(lf), true); }

bool FitsCodePage932(const QString& text) {
    int unmapped = 0;
    FromQString(text, &unmapped);
    return unmapped == 0;
}
