#include "JisEucCodec.h"

#include "Codec932.h"
#include "Mbcs.h"
#include "TextWidth.h"

namespace {

constexpr unsigned char ESC = 0x1B, SO = 0x0E, SI = 0x0F;

bool InJisRange(unsigned c) { return c >= 0x21 && c <= 0x7E; }


// Writes the code page 932 form of a JIS X 0212 character, or '?' when it has none.
void PutSupplementary(std::string& dst, unsigned row, unsigned cell, int& count) {
    const char16_t u = jisx0212::DecodeChar(row, cell);
    const unsigned code = u == 0xFFFF ? 0 : cp932::EncodeChar(u);
    if (code > 0xFF) {
        Put2(dst, code);
        ++count;
    } else if (code != 0) {
        dst += static_cast<char>(code);
    } else {
        dst += '?';
    }
}

// Copies the character at s[i] as code page 932 reads it (a lead byte takes the next byte with
// it) and returns its length.
std::size_t CopyChar(std::string& dst, const unsigned char* s, std::size_t i, std::size_t n) {
    dst += static_cast<char>(s[i]);
    if (IsLeadByte932(s[i]) && i + 1 < n) {
        dst += static_cast<char>(s[i + 1]);
        return 2;
    }
    return 1;
}

const unsigned char* Bytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// Calls each(at, len, has, code) for every character of a Shift_JIS text: at and len are its
// bytes in the source, has whether EUC-JP has it, code its EUC-JP code then (two bytes for a
// JIS X 0208 character, 0x8E and the byte for half-width katakana, the byte for ASCII).
template <class Each>
void ForEachEucJpChar(std::string_view src, Each each) {
    const unsigned char* s = Bytes(src);
    const std::size_t n = src.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char b = s[i];
        if (IsLeadByte932(b) && i + 1 < n && IsTrailByte932(s[i + 1])) {
            const unsigned jis = SjisToJisCode(b, s[i + 1]);
            each(i, std::size_t{2}, jis != 0, jis | 0x8080);
            i += 2;
        } else {
            const bool kana = IsHalfWidthKanaCode(b);
            each(i, std::size_t{1}, kana || b < 0x80, kana ? (0x8E00u | b) : b);
            ++i;
        }
    }
}

}  // namespace

unsigned SjisToJisCode(unsigned char lead, unsigned char trail) {
    if (!IsLeadByte932(lead) || !IsTrailByte932(trail)) return 0;
    unsigned row = (lead <= 0x9F ? lead - 0x81 : lead - 0xC1) * 2 + 0x21;
    unsigned cell;
    if (trail >= 0x9F) {
        ++row;
        cell = trail - 0x7E;
    } else {
        cell = trail - (trail >= 0x80 ? 0x20 : 0x1F);
    }
    return (InJisRange(row) && InJisRange(cell)) ? (row << 8 | cell) : 0;
}

unsigned JisToSjisCode(unsigned char row, unsigned char cell) {
    if (!InJisRange(row) || !InJisRange(cell)) return 0;
    const unsigned lead = ((row + 1u) >> 1) + (row <= 0x5E ? 0x70 : 0xB0);
    const unsigned trail = (row & 1) ? cell + (cell <= 0x5F ? 0x1F : 0x20) : cell + 0x7E;
    return lead << 8 | trail;
}

int JisToSjisBuf(std::string_view src, std::string& dst, CJisShiftState& st, int* lost) {
    dst.clear();
    dst.reserve(src.size());
    const unsigned char* s = Bytes(src);
    const std::size_t n = src.size();
    int count = 0, bad = 0;
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = s[i];
        if (c == ESC && i + 2 < n) {
            const unsigned char a = s[i + 1], b = s[i + 2];
            if ((a == '$' && (b == '@' || b == 'B')) || (a == '&' && b == '@')) {
                st.m_kanji = true;
                st.m_supplementary = st.m_kana = false;
                i += 3;
                continue;
            }
            if (a == '(' && (b == 'J' || b == 'H' || b == 'B')) {
                st.ToAscii();
                i += 3;
                continue;
            }
            if (a == '(' && b == 'I') {
                st.ToAscii();
                st.m_kana = true;
                if (st.m_kanaForm == CJisShiftState::kNoKana) st.m_kanaForm = CJisShiftState::kKanaEscape;
                i += 3;
                continue;
            }
            if (a == '$' && b == '(' && i + 3 < n && s[i + 3] == 'D') {
                st.m_kanji = st.m_supplementary = true;
                st.m_kana = false;
                i += 4;
                continue;
            }
        }
        if (c == SO) {
            st.ToAscii();
            st.m_kana = true;
            if (st.m_kanaForm == CJisShiftState::kNoKana) st.m_kanaForm = CJisShiftState::kKanaShiftOut;
            ++i;
            continue;
        }
        if (c == SI) {
            st.ToAscii();
            ++i;
            continue;
        }
        if (st.m_kanji && InJisRange(c)) {
            if (i + 1 < n && InJisRange(s[i + 1])) {
                if (st.m_supplementary) {
                    // A JIS X 0212 character cannot be written back as it was.
                    PutSupplementary(dst, c, s[i + 1], count);
                    ++bad;
                } else {
                    Put2(dst, JisToSjisCode(c, s[i + 1]));
                    ++count;
                }
                i += 2;
                continue;
            }
            // Half a character: its pair is cut by a line end or the end of the text.
            ++bad;
        } else if (st.m_kana && c >= 0x21 && c <= 0x7E) {
            if (c <= 0x5F) {
                dst += static_cast<char>(c + 0x80);
                ++i;
                continue;
            }
            ++bad;  // no half-width katakana has this code
        }
        // A lead byte without its trail byte is no character: it is copied alone and counted,
        // and the byte after it (a control, an escape) is read for what it is.
        if (IsLeadByte932(c) && !(i + 1 < n && IsTrailByte932(s[i + 1]))) {
            dst += static_cast<char>(c);
            ++bad;
            ++i;
            continue;
        }
        // Line ends, controls, bytes outside any run and code page 932 characters written as
        // they are (those without a JIS form) are copied whole.
        i += CopyChar(dst, s, i, n);
    }
    if (lost) *lost = bad;
    return count;
}

int SjisToJisBuf(std::string_view src, std::string& dst, int* lost, bool kanaEscape) {
    dst.clear();
    dst.reserve(src.size() + src.size() / 2 + 8);
    const unsigned char* s = Bytes(src);
    const int n = static_cast<int>(src.size());
    bool kanji = false, kana = false;
    int count = 0, bad = 0;
    // A kana run opened by SO ends with SI; one opened by ESC ( I ends, as a kanji run does,
    // with ESC ( B.
    auto toAscii = [&] {
        if (kana && !kanaEscape)
            dst += static_cast<char>(SI);
        else if (kana || kanji)
            dst += "\x1B(B";
        kanji = kana = false;
    };
    for (int i = 0; i < n;) {
        const unsigned char b = s[i];
        if (CharLen932(src.data() + i, n - i) == 1) {
            if (IsHalfWidthKanaCode(b)) {
                // From a kanji run straight into the kana run: no ESC ( B between them.
                if (!kana) {
                    if (kanaEscape)
                        dst += "\x1B(I";
                    else
                        dst += static_cast<char>(SO);
                }
                kana = true;
                kanji = false;
                dst += static_cast<char>(b & 0x7F);
            } else {
                toAscii();
                dst += static_cast<char>(b);
                if (b >= 0x80) ++bad;
            }
            ++i;
            continue;
        }
        if (const unsigned code = SjisToJisCode(b, s[i + 1])) {
            // ESC $ B ends an ESC ( I run by itself; an SO run is closed by SI first.
            if (kana && !kanaEscape) dst += static_cast<char>(SI);
            kana = false;
            if (!kanji) dst += "\x1B$B";
            kanji = true;
            Put2(dst, code);
            ++count;
        } else {
            // No JIS form: the Shift_JIS bytes are kept as they are.
            toAscii();
            dst += static_cast<char>(b);
            dst += static_cast<char>(s[i + 1]);
            ++bad;
        }
        i += 2;
    }
    toAscii();
    if (lost) *lost = bad;
    return count;
}

int EucJpToSjisBuf(std::string_view src, std::string& dst, int* lost) {
    dst.clear();
    dst.reserve(src.size());
    const unsigned char* s = Bytes(src);
    const std::size_t n = src.size();
    int count = 0, bad = 0;
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            dst += static_cast<char>(c);
            ++i;
        } else if (c == 0x8E) {
            // Half-width katakana; a 0x8E at the very end is a broken character.
            if (i + 1 < n) {
                dst += static_cast<char>(s[i + 1]);
                if (!IsHalfWidthKanaCode(s[i + 1])) ++bad;
                i += 2;
            } else {
                dst += '?';
                ++bad;
                ++i;
            }
        } else if (c == 0x8F) {
            // JIS X 0212: its code page 932 character when there is one, else '?'; it cannot be
            // written back to EUC-JP as it was, so it counts either way.
            ++bad;
            if (i + 2 < n && s[i + 1] >= 0xA1 && s[i + 1] <= 0xFE && s[i + 2] >= 0xA1 && s[i + 2] <= 0xFE) {
                PutSupplementary(dst, s[i + 1] & 0x7F, s[i + 2] & 0x7F, count);
                i += 3;
            } else {
                dst += '?';
                ++i;
            }
        } else if (i + 1 < n && s[i + 1] >= 0x80 && InJisRange(c & 0x7F) && InJisRange(s[i + 1] & 0x7F)) {
            Put2(dst, JisToSjisCode(c & 0x7F, s[i + 1] & 0x7F));
            ++count;
            i += 2;
        } else {
            // Not EUC-JP: copied as it stands.
            ++bad;
            i += CopyChar(dst, s, i, n);
        }
    }
    if (lost) *lost = bad;
    return count;
}

int SjisToEucJpBuf(std::string_view src, std::string& dst, int* lost) {
    dst.clear();
    dst.reserve(src.size() * 2);
    int bad = 0;
    ForEachEucJpChar(src, [&](std::size_t at, std::size_t len, bool has, unsigned code) {
        if (has && code > 0xFF) {
            Put2(dst, code);
        } else if (has) {
            dst += static_cast<char>(code);
        } else {
            // Kept as the documented mark of a lost character: 0x80 0x80, or the byte itself.
            dst += len == 2 ? std::string_view("\x80\x80") : src.substr(at, 1);
            ++bad;
        }
    });
    if (lost) *lost = bad;
    return 0;
}

int CountWithoutEucJp(std::string_view src, std::string_view* first) {
    int count = 0;
    ForEachEucJpChar(src, [&](std::size_t at, std::size_t len, bool has, unsigned) {
        if (!has && count++ == 0 && first) *first = src.substr(at, len);
    });
    return count;
}
