#include <gtest/gtest.h>

#include <string>

#include "CString.h"
#include "Mbcs.h"
#include "TextEncoding.h"

namespace {

struct Case {
    std::string in;
    std::string out;
    int lost;
};

TEST(JisEucCodec, JisDecoding) {
    const Case cases[] = {
        {"\x1B$B\x24\x22\x1B(B", "\x82\xA0", 0},
        {"\x1B$@\x24\x22\x1B(Ja", "\x82\xA0" "a", 0},
        {"\x1B&@\x24\x22\x1B(Ha", "\x82\xA0" "a", 0},
        {"\x1B(I\x31\x5F\x1B(B" "a", "\xB1\xDF" "a", 0},
        {"\x0E\x31\x0F" "a", "\xB1" "a", 0},
        {"\x1B$B\x24\x22\x0E\x31\x0F", "\x82\xA0\xB1", 0},
        {"\x1B$B\x24\x22\r\n\x24\x24\x1B(B", "\x82\xA0\r\n\x82\xA2", 0},  // line ends in a run
        {"\x0E\x31\r\n\x32\x0F", "\xB1\r\n\xB2", 0},                      // ... and in a kana run
        {"\x1B$B\x2D\x21\x79\x21\x1B(B", "\x87\x40\xED\x40", 0},          // ① and a NEC-selected IBM kanji
        {"\x1B$(D\x54\x63\x22\x2F\x1B(B", "\xFA\x5C?", 2},               // JIS X 0212: 纊 and a breve
        {"\x82\xA0\xFA\x5C", "\x82\xA0\xFA\x5C", 0},                      // 8-bit characters copied once
        // Broken input.
        {"a\x1B", "a\x1B", 0},
        {"a\x1B$", "a\x1B$", 0},
        {"\x1B$B\x24", "$", 1},               // a pair cut by the end
        {"\x1B$B\x24\r\n", "$\r\n", 1},       // ... by a line end
        {"\x0E\x60\x0F", "\x60", 1},          // no kana has this code
        {"\x1B$B\x82", "\x82", 1},            // a lead byte at the end is one byte, broken
        // A lead byte before a byte that cannot be its trail is broken and takes nothing with it.
        {"\x1B$B\x93\x0C\x1B(B", "\x93\x0C", 1},
        {"\x82\x1B$B\x24\x22\x1B(B", "\x82\x82\xA0", 1},  // ... not the escape after it
        {"\x1B$B\x88\r\n\x24\x22", "\x88\r\n\x82\xA0", 1},  // ... nor the line end
        {std::string("\x1B$B\x24\x22\0\x24\x24", 8), std::string("\x82\xA0\0\x82\xA2", 5), 0},
    };
    for (const Case& c : cases) {
        CJisShiftState state;
        std::string out = "old";
        int lost = -1;
        JisToSjisBuf(c.in, out, state, &lost);
        EXPECT_EQ(out, c.out) << c.in;
        EXPECT_EQ(lost, c.lost) << c.in;
    }
    CJisShiftState state;
    std::string out;
    EXPECT_EQ(JisToSjisBuf("\x1B$B\x24\x22\x24\x24\x1B(B", out, state), 2);
}

TEST(JisEucCodec, JisStateBelongsToItsStream) {
    // The first stream ends inside a kanji run; a second stream, opened fresh, is not affected.
    CJisShiftState first, second;
    std::string out;
    JisToSjisBuf("\x1B$B\x24\x22", out, first);
    EXPECT_EQ(out, "\x82\xA0");
    JisToSjisBuf("\x24\x24", out, second);
    EXPECT_EQ(out, "$$");
    // Within one stream the run carries to the next line.
    JisToSjisBuf("\x24\x24\x1B(B", out, first);
    EXPECT_EQ(out, "\x82\xA2");
    first.Reset();
    JisToSjisBuf("\x24\x24", out, first);
    EXPECT_EQ(out, "$$");
}

TEST(JisEucCodec, JisEncoding) {
    const Case cases[] = {
        {"\x82\xA0" "a", "\x1B$B\x24\x22\x1B(Ba", 0},
        {"\xB1", "\x0E\x31\x0F", 0},
        {"\x82\xA0\xB1", "\x1B$B\x24\x22\x0E\x31\x0F", 0},  // SO leaves the kanji run
        {"\xB1\x82\xA0", "\x0E\x31\x0F\x1B$B\x24\x22\x1B(B", 0},
        {"\x82\xA0\r\n\x82\xA0", "\x1B$B\x24\x22\x1B(B\r\n\x1B$B\x24\x22\x1B(B", 0},
        {"\xED\x40", "\x1B$B\x79\x21\x1B(B", 0},
        {"\x82\xA0\xFA\x40" "a", "\x1B$B\x24\x22\x1B(B\xFA\x40" "a", 1},  // IBM extension: no JIS form
        {"\xF0\x40", "\xF0\x40", 1},                                     // user-defined area
        {"\x80\xA0\xFD", "\x80\xA0\xFD", 3},
        {"a\x82", "a\x82", 1},                                           // lead byte at the end
        {"", "", 0},
    };
    for (const Case& c : cases) {
        std::string out = "old";
        int lost = -1;
        SjisToJisBuf(c.in, out, &lost);
        EXPECT_EQ(out, c.out) << c.in;
        EXPECT_EQ(lost, c.lost) << c.in;
    }
}

// Half-width katakana in runs opened by ESC ( I, as ISO-2022-JP-3 and CP50221 write them: ESC ( I
// leaves a kanji run by itself, and ESC ( B (never SI) ends the kana run.
TEST(JisEucCodec, JisEncodingWithKanaEscapes) {
    const Case cases[] = {
        {"\xB1", "\x1B(I\x31\x1B(B", 0},
        {"\x8A\xBF\xB1\xB2" "A", "\x1B$B\x34\x41\x1B(I\x31\x32\x1B(B" "A", 0},  // 漢ｱｲA
        {"\xB1\x8A\xBF", "\x1B(I\x31\x1B$B\x34\x41\x1B(B", 0},
        {"\xB1\r\n\xB2", "\x1B(I\x31\x1B(B\r\n\x1B(I\x32\x1B(B", 0},
        {"\x82\xA0" "a", "\x1B$B\x24\x22\x1B(Ba", 0},
    };
    for (const Case& c : cases) {
        std::string out = "old";
        int lost = -1;
        SjisToJisBuf(c.in, out, &lost, true);
        EXPECT_EQ(out, c.out) << c.in;
        EXPECT_EQ(lost, c.lost) << c.in;
        // And read back.
        CJisShiftState state;
        std::string back;
        JisToSjisBuf(out, back, state);
        EXPECT_EQ(back, c.in);
    }
}

// The stream notes how its first kana run was opened, whatever runs and resets follow.
TEST(JisEucCodec, JisStateNotesTheFormOfTheFirstKanaRun) {
    const struct {
        std::string in;
        int form;
    } cases[] = {
        {"\x1B$B\x24\x22\x1B(Ba", CJisShiftState::kNoKana},
        {"\x1B$B\x24\x22\x1B(I\x31\x1B(B\x0E\x32\x0F", CJisShiftState::kKanaEscape},
        {"a\x0E\x31\x0F\x1B(I\x32\x1B(B", CJisShiftState::kKanaShiftOut},
    };
    for (const auto& c : cases) {
        CJisShiftState state;
        std::string out;
        JisToSjisBuf(c.in, out, state);
        EXPECT_EQ(state.m_kanaForm, c.form) << c.in;
        // A later line of the stream does not change it.
        JisToSjisBuf("\x1B(I\x33\x1B(B\x0E\x34\x0F", out, state);
        EXPECT_EQ(state.m_kanaForm, c.form == CJisShiftState::kNoKana ? CJisShiftState::kKanaEscape : c.form) << c.in;
    }
}

TEST(JisEucCodec, EucJpDecoding) {
    const Case cases[] = {
        {"\xA4\xA2", "\x82\xA0", 0},
        {"\x8E\xB1" "a", "\xB1" "a", 0},
        {"\xAD\xA1\xF9\xA1", "\x87\x40\xED\x40", 0},
        {"\x8F\xD4\xE3", "\xFA\x5C", 1},    // JIS X 0212 纊: in code page 932, still counted
        {"\x8F\xA2\xAF", "?", 1},           // JIS X 0212 breve: not in code page 932
        // Broken input.
        {"a\x8E", "a?", 1},
        {"a\x8F", "a?", 1},
        {"\x8F\xA4", "?\xA4", 2},
        {"\xA4", "\xA4", 1},
        {"\xA4" "A", "\xA4" "A", 1},
        {"\x80\x80", "\x80\x80", 2},
        {"\x82\xA0", "\x82\xA0", 1},        // a stray Shift_JIS character is copied once
        {"\xA4\xA2\r\n", "\x82\xA0\r\n", 0},
        {std::string("a\0\xA4\xA2", 4), std::string("a\0\x82\xA0", 4), 0},
    };
    for (const Case& c : cases) {
        std::string out = "old";
        int lost = -1;
        EucJpToSjisBuf(c.in, out, &lost);
        EXPECT_EQ(out, c.out) << c.in;
        EXPECT_EQ(lost, c.lost) << c.in;
    }
}

TEST(JisEucCodec, EucJpEncoding) {
    const Case cases[] = {
        {"\x82\xA0" "a", "\xA4\xA2" "a", 0},
        {"\xB1", "\x8E\xB1", 0},
        {"\x87\x40\xED\x40", "\xAD\xA1\xF9\xA1", 0},
        {"\xFA\x40", "\x80\x80", 1},        // IBM extension: no JIS form
        {"\x80\xA0", "\x80\xA0", 2},
        {"\x82\r\n", "\x82\r\n", 1},        // a lead byte without its trail keeps the line end
        {"a\x82", "a\x82", 1},
    };
    for (const Case& c : cases) {
        std::string out = "old";
        int lost = -1;
        EXPECT_EQ(SjisToEucJpBuf(c.in, out, &lost), 0);
        EXPECT_EQ(out, c.out) << c.in;
        EXPECT_EQ(lost, c.lost) << c.in;
    }
}

TEST(JisEucCodec, EveryJisCharacterRoundTrips) {
    std::string sjis;
    int withoutForm = 0;
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
        if (!IsLeadByte932(static_cast<unsigned char>(lead))) continue;
        for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F) continue;
            sjis += static_cast<char>(lead);
            sjis += static_cast<char>(trail);
            if (!SjisToJisCode(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail))) ++withoutForm;
        }
    }
    EXPECT_EQ(withoutForm, (0xFC - 0xF0 + 1) * 188);  // the rows from 0xF0 on

    std::string jis, back;
    int lost = -1;
    EXPECT_EQ(SjisToJisBuf(sjis, jis, &lost), 94 * 94);
    EXPECT_EQ(lost, withoutForm);
    CJisShiftState state;
    JisToSjisBuf(jis, back, state, &lost);
    EXPECT_EQ(back, sjis);
    EXPECT_EQ(lost, 0);

    std::string euc;
    SjisToEucJpBuf(sjis, euc, &lost);
    EXPECT_EQ(lost, withoutForm);
    EucJpToSjisBuf(euc, back, &lost);
    EXPECT_EQ(lost, withoutForm * 2);  // each 0x80 0x80 reads as two broken bytes
    std::string expected;
    for (std::size_t i = 0; i < sjis.size(); i += 2) {
        const bool form = SjisToJisCode(static_cast<unsigned char>(sjis[i]), static_cast<unsigned char>(sjis[i + 1]));
        expected += form ? sjis.substr(i, 2) : std::string("\x80\x80");
    }
    EXPECT_EQ(back, expected);
}

TEST(JisEucCodec, LineConverters) {
    const struct {
        std::string in;
        std::string jis;
        std::string euc;
    } cases[] = {
        {"", "", ""},
        {"\x82\xA0", "\x1B$B\x24\x22\x1B(B", "\xA4\xA2"},  // no line end added
        {"a\r\n\r\n\x82\xA0\r\n", "a\r\n\r\n\x1B$B\x24\x22\x1B(B\r\n", "a\r\n\r\n\xA4\xA2\r\n"},
        {"\r\n", "\r\n", "\r\n"},
        {"\xB1\r\xB2\n", "\x0E\x31\x0F\r\x0E\x32\x0F\n", "\x8E\xB1\r\x8E\xB2\n"},  // lone CR, LF
    };
    for (const auto& c : cases) {
        CString jis(std::string_view{c.in}), euc(std::string_view{c.in});
        SjisToJisLines(jis);
        SjisToEucJpLines(euc);
        EXPECT_EQ(jis.ToStdString(), c.jis) << c.in;
        EXPECT_EQ(euc.ToStdString(), c.euc) << c.in;
    }
    // A line of any length converts whole.
    std::string longLine;
    for (int i = 0; i < 100000; ++i) longLine += "\x82\xA0";
    CString jis(std::string_view{longLine}), euc(std::string_view{longLine});
    int lost = -1;
    SjisToJisLines(jis, &lost);
    EXPECT_EQ(jis.GetLength(), 200000 + 6);
    EXPECT_EQ(lost, 0);
    SjisToEucJpLines(euc, &lost);
    EXPECT_EQ(euc.GetLength(), 200000);
    std::string back;
    CJisShiftState state;
    JisToSjisBuf(jis.View(), back, state);
    EXPECT_EQ(back, longLine);
    EucJpToSjisBuf(euc.View(), back);
    EXPECT_EQ(back, longLine);
}

TEST(JisEucCodec, ConvertCharsetStrByCode) {
    const std::string text = "\x82\xA0\xFA\x40";
    const struct {
        int code;
        std::string out;
        int lost;
    } cases[] = {
        {0, text, 0}, {4, text, 0}, {5, text, 0}, {7, text, 0},
        {1, "\x1B$B\x24\x22\x1B(B\xFA\x40", 1},
        {2, "\xA4\xA2\x80\x80", 1},
        {3, "\xE3\x81\x82\xE2\x85\xB0", 0},  // あⅰ
    };
    for (const auto& c : cases) {
        CString s(std::string_view{text});
        int lost = -1;
        ConvertCharsetStr(s, c.code, &lost);
        EXPECT_EQ(s.ToStdString(), c.out) << c.code;
        EXPECT_EQ(lost, c.lost) << c.code;
    }
}

TEST(JisEucCodec, UnicodeConverters) {
    int lost = -1;
    EXPECT_EQ(Utf8ToAnsiStr("\xEF\xBB\xBF\xE3\x81\x82", &lost).ToStdString(), "\x82\xA0");
    EXPECT_EQ(lost, 0);
    const char* emoji = "a\xF0\x9F\x98\x80" "b";
    EXPECT_TRUE(IsValidUtf8Buf(emoji));
    EXPECT_EQ(Utf8ToAnsiStr(emoji, &lost).ToStdString(), "a?b");
    EXPECT_EQ(lost, 1);
    EXPECT_EQ(Utf8ToAnsiStr("a\xE3\x81" "b\x80", &lost).ToStdString(), "a?b?");
    EXPECT_EQ(lost, 2);
    // The NEC-selected IBM kanji comes back from UTF-8 as its IBM code.
    EXPECT_EQ(Utf8ToAnsiStr(AnsiToUtf8Str("\xED\x40").View()).ToStdString(), "\xFA\x5C");
    EXPECT_EQ(AnsiToUtf8Str("\x85\x40" "a", &lost).ToStdString(), "\xE3\x83\xBB" "a");  // unassigned pair
    EXPECT_EQ(lost, 1);

    const std::u16string wide = AnsiToWideAlloc("\x82\xA0\xB1" "A", &lost);
    EXPECT_EQ(wide, u"\u3042\uFF71A");
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(WideToAnsiStr(wide.c_str(), &lost).ToStdString(), "\x82\xA0\xB1" "A");
    EXPECT_EQ(WideToAnsiStr(u"\u00E9\uAC00", &lost).ToStdString(), "??");
    EXPECT_EQ(lost, 2);
}

}  // namespace
