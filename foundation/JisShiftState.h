#pragma once
// The shift state of one JIS (ISO-2022-JP) stream being read. The stream owns it and resets it
// when it is opened; a kanji or kana run carries from one line to the next within the stream.

class CJisShiftState {
public:
    void Reset() { *this = CJisShiftState(); }
    // No run open: ASCII follows (what the stream has met stays noted).
    void ToAscii() { m_kanji = m_supplementary = m_kana = false; }

    bool m_kanji = false;         // two-byte characters follow
    bool m_supplementary = false; // ... of JIS X 0212 (ESC $ ( D) rather than JIS X 0208
    bool m_kana = false;          // half-width katakana follow (at most one of kanji and kana)

    // How the stream opened its first run of half-width katakana.
    enum KanaForm { kNoKana = 0, kKanaShiftOut = 1, kKanaEscape = 2 };
    int m_kanaForm = kNoKana;
};
