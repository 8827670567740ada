// Characters an encoding writes in two forms: a UTF-8 file's look-alikes of code page 932
// characters and a JIS file's kana runs come back in the forms the file held them in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CardChunkReader.h"
#include "ChunkedCardFixture.h"
#include "QueltData.h"
#include "TextEncoding.h"

namespace {

class CardFileForms : public ChunkedCardFixture {
protected:
    // The texts of the questions asked since the count given.
    std::vector<std::string> AskedSince(std::size_t from) const {
        std::vector<std::string> texts;
        for (std::size_t i = from; i < host.Questions().size(); ++i)
            texts.push_back(CStringToUtf8(host.Questions()[i].text));
        return texts;
    }
};

// A code point in UTF-8, by the rule (one to three bytes).
std::string Utf8(char32_t cp) {
    if (cp < 0x80) return std::string(1, static_cast<char>(cp));
    if (cp < 0x800)
        return {static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F))};
    return {static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
            static_cast<char>(0x80 | (cp & 0x3F))};
}

// The seven characters in their JIS forms, and their code page 932 look-alikes' codes.
const char32_t kJisForm[] = {0x301C, 0x2016, 0x2212, 0x00A2, 0x00A3, 0x00AC, 0x2014};
const char* const kCodePage[] = {"\x81\x60", "\x81\x61", "\x81\x7C", "\x81\x91",
                                 "\x81\x92", "\x81\xCA", "\x81\x5C"};

// How the notices name look-alikes: their code page forms in 「」.
#define WAVE "\u300C\uFF5E\u300D"  // 「～」
#define MINUS "\u300C\uFF0D\u300D"  // 「－」
#define BAR "\u300C\u2015\u300D"  // 「―」
constexpr const char* kAllSeven = WAVE "\u300C\u2225\u300D" MINUS "\u300C\uFFE0\u300D"
                                       "\u300C\uFFE1\u300D\u300C\uFFE2\u300D" BAR;

// lookalikes_utf8.csv holds each of the seven in its JIS form (‖ and — twice): the file opens
// writable with one notice, its values hold the look-alikes, and it is written back byte for
// byte, whichever reader read it; a look-alike typed into it is written in the file's form.
TEST_F(CardFileForms, AUtf8FileOfLookAlikesOpensWritableAndComesBackByteForByte) {
    const std::string fixture = Fixture("lookalikes_utf8.csv");
    const std::vector<std::vector<std::string>> table = {
        {B("記号"), B("読み")},
        {kCodePage[0], B("なみ")},
        {kCodePage[1], std::string("a") + kCodePage[1] + "b"},
        {std::string(kCodePage[2]) + "1", std::string(kCodePage[3]) + "2"},
        {kCodePage[4], kCodePage[5]},
        {kCodePage[6], std::string("x") + kCodePage[6] + "y"},
    };
    const std::string notice =
        std::string("このファイル（UTF-8）には、シフトJISにない形の文字が9文字あり（") + kAllSeven +
        "）、シフトJISのよく似た文字として読み込みました。保存するときは元の形で書き込みます。";
    for (const std::size_t chunk : {m_savedChunk, std::size_t{16}}) {
        SCOPED_TRACE(chunk);
        CCardChunkReader::s_chunkBytes = chunk;
        Put(Path("l.csv"), fixture);
        CQueltData data;
        const std::size_t asked = host.Questions().size();
        host.Answer(IDOK);
        ASSERT_EQ(data.LoadFile(Path("l.csv").c_str(), 1, 0), 1);
        EXPECT_EQ(data.m_readOnly, 0);
        EXPECT_EQ(data.m_property.m_fileEncoding, ENCODING_UTF8);
        EXPECT_EQ(Table(data), table);
        EXPECT_EQ(AskedSince(asked), std::vector<std::string>{notice});
        EXPECT_TRUE(host.ReadOnlyNotices().empty());
        EXPECT_EQ(data.LookAlikesInBothForms(), 0u);

        ASSERT_EQ(data.SaveFile(Path("l.csv").c_str(), 0, 0, 0), 1);
        EXPECT_EQ(Slurp(Path("l.csv")), fixture);

        // ～ typed into the file (code page 932 has only U+FF5E) is written as the file has it.
        data.WritableAllCard(0)->SetValue(1, "\x81\x60\x81\x60");
        ASSERT_EQ(data.SaveFile(Path("l.csv").c_str(), 0, 0, 0), 1);
        std::string edited = fixture;
        const std::string nami = Utf8(0x306A) + Utf8(0x307F);
        edited.replace(edited.find(nami), nami.size(), Utf8(0x301C) + Utf8(0x301C));
        EXPECT_EQ(Slurp(Path("l.csv")), edited);
    }
    // Read without asking: nothing is said, and the file is as writable.
    CQueltData quiet;
    const std::size_t asked = host.Questions().size();
    Put(Path("l.csv"), fixture);
    ASSERT_EQ(quiet.LoadFile(Path("l.csv").c_str(), 0, 0), 1);
    EXPECT_EQ(quiet.m_readOnly, 0);
    EXPECT_EQ(host.Questions().size(), asked);
}

// A file holding both forms of a character cannot come back byte for byte: the notice says so,
// and the save writes the form the file held more often.
TEST_F(CardFileForms, BothFormsOfACharacterAreToldAndWrittenInTheCommonerForm) {
    const std::string jis = Utf8(0x301C), codePage = Utf8(0xFF5E), minus = Utf8(0x2212);
    const struct {
        std::string file, saved;
        int replaced;
    } cases[] = {
        {"a\r\n" + jis + "\r\n" + codePage + minus + "\r\nx" + jis + "\r\n",
         "a\r\n" + jis + "\r\n" + jis + minus + "\r\nx" + jis + "\r\n", 3},
        {"a\r\n" + codePage + "\r\n" + jis + minus + "\r\nx" + codePage + "\r\n",
         "a\r\n" + codePage + "\r\n" + codePage + minus + "\r\nx" + codePage + "\r\n", 2},
    };
    for (const auto& c : cases) {
        Put(Path("b.csv"), c.file);
        CQueltData data;
        const std::size_t asked = host.Questions().size();
        host.Answer(IDOK);
        ASSERT_EQ(data.LoadFile(Path("b.csv").c_str(), 1, 0), 1);
        EXPECT_EQ(data.m_readOnly, 0);
        EXPECT_EQ(data.LookAlikesInBothForms(), 1u);
        EXPECT_EQ(AskedSince(asked),
                  std::vector<std::string>{
                      "このファイル（UTF-8）には、シフトJISにない形の文字が" +
                      std::to_string(c.replaced) +
                      "文字あり（" WAVE MINUS "）、シフトJISのよく似た文字として読み込みました。"
                      "保存するときは元の形で書き込みます。ただし" WAVE "はこのファイルに両方の形が"
                      "あるため、保存すると多い方の形にそろえます。"});
        ASSERT_EQ(data.SaveFile(Path("b.csv").c_str(), 0, 0, 0), 1);
        EXPECT_EQ(Slurp(Path("b.csv")), c.saved);
    }
}

// Characters without any code page form keep the file read-only as before; the one notice also
// tells of the look-alikes.
TEST_F(CardFileForms, LookAlikesBesideCharactersWithoutAFormStillOpenReadOnly) {
    Put(Path("e.csv"), "a,b\r\n" + Utf8(0x301C) + ",1\r\nx,\xF0\x9F\x98\x80" + Utf8(0x2014) + "\r\n");
    for (const std::size_t chunk : {m_savedChunk, std::size_t{16}}) {
        CCardChunkReader::s_chunkBytes = chunk;
        CQueltData data;
        const std::size_t notices = host.ReadOnlyNotices().size();
        ASSERT_EQ(data.LoadFile(Path("e.csv").c_str(), 1, 0), 1);
        EXPECT_EQ(data.m_readOnly, 1);
        ASSERT_EQ(host.ReadOnlyNotices().size(), notices + 1);
        EXPECT_EQ(host.ReadOnlyNotices().back().mode, kReadOnlyUnmappable);
        EXPECT_EQ(CStringToUtf8(host.ReadOnlyNotices().back().message),
                  "このファイル（UTF-8）には、QUELTで扱えない文字が1文字あります（最初は3行目）。"
                  "保存するとこれらの文字が失われるため、読み取り専用モードで開きます。"
                  "また、シフトJISにない形の文字が2文字あり（" WAVE BAR "）、"
                  "シフトJISのよく似た文字として読み込みました。");
        EXPECT_TRUE(host.Questions().empty());
    }
}

// A dictionary-like file of thousands of lines, as iconv makes from EUC-JP, read line by line
// and in many chunks.
TEST_F(CardFileForms, AFileOfThousandsOfLookAlikesOpensWritableAndRoundTrips) {
    std::string file = Utf8(0x898B) + Utf8(0x51FA) + Utf8(0x3057) + ",kind\n";  // 見出し
    int replaced = 0;
    for (int line = 0; line < 6000; ++line) {
        const int k = line % 7, j = (line / 7) % 7;
        file += std::to_string(line) + Utf8(kJisForm[k]) + Utf8(0x3042) + "," + Utf8(kJisForm[j]) +
                Utf8(kJisForm[j]) + "\n";
        replaced += 3;
    }
    Put(Path("dict.csv"), file);
    for (const std::size_t chunk : {m_savedChunk, std::size_t{4096}}) {
        SCOPED_TRACE(chunk);
        CCardChunkReader::s_chunkBytes = chunk;
        CQueltData data;
        const std::size_t asked = host.Questions().size();
        host.Answer(IDOK);
        ASSERT_EQ(data.LoadFile(Path("dict.csv").c_str(), 1, 0), 1);
        EXPECT_EQ(data.m_readOnly, 0);
        ASSERT_EQ(data.GetAllCardCount(), 6000);
        EXPECT_EQ(Values(*data.GetAllCard(5000)),
                  (std::vector<std::string>{"5000" + std::string(kCodePage[5000 % 7]) + B("あ"),
                                            std::string(kCodePage[(5000 / 7) % 7]) +
                                                kCodePage[(5000 / 7) % 7]}));
        const std::vector<std::string> texts = AskedSince(asked);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0], "このファイル（UTF-8）には、シフトJISにない形の文字が" +
                                std::to_string(replaced) + "文字あり（" + kAllSeven +
                                "）、シフトJISのよく似た文字として読み込みました。"
                                "保存するときは元の形で書き込みます。");
        ASSERT_EQ(data.SaveFile(Path("saved.csv").c_str(), 0, 0, 0), 1);
        EXPECT_EQ(Slurp(Path("saved.csv")), file);
    }
}

// jis_kana_escape.csv writes its half-width katakana as ISO-2022-JP-3 does (ESC ( I ... ESC ( B,
// straight from a kanji run), jis_kana_shift.csv the same lines as SO ... SI (SO straight from a
// kanji run, SI back to ASCII): each reads to the same values and is written back in its form.
TEST_F(CardFileForms, AJisFileKeepsTheFormOfItsKanaRuns) {
    const std::vector<std::vector<std::string>> table = {
        {B("名前"), "\xB6\xC5"},                          // 名前,ｶﾅ
        {"\x8A\xBF\xB1\xB2" "A", "\xB3\xB4\xB5"},          // 漢ｱｲA,ｳｴｵ
        {"\xB1\xB2\xB3\xB4\xB5", "\xB6\x8A\xBF"},          // ｱｲｳｴｵ,ｶ漢
    };
    // The second value of the first card, ｳｴｵ, and 漢ｱ1 in its place, in each form.
    const struct {
        const char* fixture;
        int escape;
        std::string before, after;
    } cases[] = {
        {"jis_kana_escape.csv", 1, ",\x1B(I\x33\x34\x35\x1B(B\r\n",
         ",\x1B$B\x34\x41\x1B(I\x31\x1B(B" "1\r\n"},
        {"jis_kana_shift.csv", 0, ",\x0E\x33\x34\x35\x0F\r\n", ",\x1B$B\x34\x41\x0E\x31\x0F" "1\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        const std::string fixture = Fixture(c.fixture);
        Put(Path(c.fixture), fixture);
        CQueltData data;
        ASSERT_EQ(data.LoadFile(Path(c.fixture).c_str(), 1, 0), 1);
        EXPECT_EQ(data.m_readOnly, 0);
        EXPECT_EQ(data.m_property.m_fileEncoding, ENCODING_JIS);
        EXPECT_EQ(data.m_property.m_kanaEscape, c.escape);
        EXPECT_EQ(Table(data), table);
        ASSERT_EQ(data.SaveFile(Path(c.fixture).c_str(), 0, 0, 0), 1);
        EXPECT_EQ(Slurp(Path(c.fixture)), fixture);
        // A new value is written in the file's form too.
        data.WritableAllCard(0)->SetValue(1, "\x8A\xBF\xB1" "1");
        ASSERT_EQ(data.SaveFile(Path(c.fixture).c_str(), 0, 0, 0), 1);
        std::string edited = fixture;
        ASSERT_NE(edited.find(c.before), std::string::npos);
        edited.replace(edited.find(c.before), c.before.size(), c.after);
        EXPECT_EQ(Slurp(Path(c.fixture)), edited);
    }
    // A JIS file without kana, and a new JIS file, get SO ... SI.
    Put(Path("k.csv"), "a\r\n\x1B$B\x30\x21\x1B(B\r\n");
    CQueltData plain;
    ASSERT_EQ(plain.LoadFile(Path("k.csv").c_str(), 0, 0), 1);
    ASSERT_EQ(plain.m_property.m_fileEncoding, ENCODING_JIS);
    plain.WritableAllCard(0)->SetValue(0, "\xB1");
    ASSERT_EQ(plain.SaveFile(Path("k.csv").c_str(), 0, 0, 0), 1);
    EXPECT_EQ(Slurp(Path("k.csv")), "a\r\n\x0E\x31\x0F\r\n");
    CQueltData fresh;
    CItemCard items;
    items.ResetEmpty(1);
    items.SetValue(0, "\xB1");
    ASSERT_TRUE(fresh.ResetWithHeader(items));
    fresh.m_property.m_fileEncoding = ENCODING_JIS;
    ASSERT_EQ(fresh.SaveFile(Path("new.csv").c_str(), 0, 0, 0), 1);
    EXPECT_EQ(Slurp(Path("new.csv")), "\"\x0E\x31\x0F\"\r\n\"\"\r\n");
}

}  // namespace
