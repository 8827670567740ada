#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "CString.h"
#include "TextEncoding.h"

namespace {

using FilePtr = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

FilePtr Stream(const std::string& bytes) {
    FilePtr fp(std::tmpfile(), &std::fclose);
    std::fwrite(bytes.data(), 1, bytes.size(), fp.get());
    std::rewind(fp.get());
    return fp;
}

std::string ReadFixture(const char* name) {
    std::ifstream in(std::string(QUELT_FIXTURES) + "/encoding/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(EncodingDetect, BufferAndStream) {
    const struct {
        std::string bytes;
        int buffer;
        int stream;
    } cases[] = {
        {"", 4, 4},
        {"plain ASCII\r\n", 4, 4},
        {"a\x82\xA0", 0, 0},                 // あ in Shift_JIS
        {"\x1B$B\x24\x22\x1B(B", 1, 1},
        {"\x1B$@", 1, 1},
        {"\x1B(J", 1, 4},                    // only the buffer rules know ESC ( J
        {"\x1B(B", 1, 4},
        {"\x1B&@", 1, 4},
        {"\x1B", 4, 4},                      // ESC at the end
        {"\x1B$", 4, 4},
        {"\xE3\x81\x82", 0, 0},              // あ in UTF-8: a Shift_JIS pair at first sight
        {"\xA4\xA2", 5, 5},                  // あ in EUC-JP
        {"\xC6\xFC", 2, 2},                  // 日 in EUC-JP
        {"\xB1" "A", 0, 0},                  // half-width kana, then ASCII
        {"\xB1", 0, 0},                      // half-width kana at the end
        {"\x8E\xB1", 5, 5},
        {"\x8E\x41", 0, 0},
        {"\x8E", 4, 4},
        {"\xF0", 2, 2},
        {"\xE0\x40", 0, 0},
        {"\xE0\xFD", 2, 2},
        {"\xE0\xA1", 5, 5},
        {"\xB1\xE0\x41\x81", 0, 0},          // the scan after a kana and a lead byte
        {"\xB1\xE0\x41\xFD", 2, 2},
        {"\xB1\xE0\x20\xB1\xB1", 5, 5},      // the scan ends at a byte below 0x40 ...
        {"\xB1\xE0\x3F\xE0\x40", 0, 0},      // ... and the bytes after it are read afresh
        {"\x80\xA0\xFF", 4, 4},
        // Half-width katakana in JIS: a kana run SO ... SI, or ESC ( I.
        {"a,\x0E" "12\x0F\r\n", 1, 1},
        {"\x0E\x0F", 4, 4},                  // no kana in the run
        {"\x0E" "1", 4, 4},                   // never closed
        {"\x0E" "`\x0F", 4, 4},              // 0x60 is no kana code
        {"\x0E" "1\x82\xA0", 0, 0},          // the byte ending the run is read afresh
        {"\x1B(I" "1\x1B(B", 1, 1},
        {"\x1B(\x82\xA0", 4, 0},            // the stream reads the byte after ESC ( afresh
        // A control or 8-bit byte after ESC starts no sequence and is read afresh: an ESC of its
        // own just before a kana run, a Shift_JIS character or another ESC.
        {"\x1B\x0E" "\"\x0F", 1, 1},
        {"\x1B\x82\xA0", 0, 0},
        {"\x1B\x1B$B", 1, 1},
        {"\x1B\x0E", 4, 4},
        {"\x1B$\x0E" "1\x0F", 4, 1},         // the buffer takes the byte after ESC $ along
        {"\x1B$\x82\xA0", 4, 0},
        {"\x1B$X\x82\xA0", 0, 0},           // a printable third byte is taken by both
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DetectJapaneseEncodingBuf(c.bytes.c_str()), c.buffer) << c.bytes;
        FilePtr fp = Stream(c.bytes);
        EXPECT_EQ(DetectJapaneseEncodingFile(fp.get()), c.stream) << c.bytes;
    }
    // A buffer ends at its zero byte.
    EXPECT_EQ(DetectJapaneseEncodingBuf("abc\0\x82\xA0"), 4);
}

TEST(EncodingDetect, Utf8Test) {
    const struct {
        std::string bytes;
        bool valid;
    } cases[] = {
        {"", true},
        {"abc", true},
        {"\xE3\x81\x82", true},
        {"\xF0\x9F\x98\x80", true},  // four bytes
        {"\xC0\x80", true},          // overlong forms stay accepted
        {"\xE3\x81", false},         // open at the end
        {"\x80", false},
        {"\xE3\x41\x81", false},
        {"\xF5\x80\x80\x80", false},
        {"\xFF", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsValidUtf8Buf(c.bytes.c_str()), c.valid ? TRUE : FALSE) << c.bytes;
        FilePtr fp = Stream(c.bytes);
        std::fgetc(fp.get());  // the test seeks to the start itself
        EXPECT_EQ(IsUtf8File(fp.get()), c.valid ? 1 : 0) << c.bytes;
    }
    FilePtr bom = Stream("\xEF\xBB\xBF\xFF\xFF");  // the mark decides at once
    EXPECT_EQ(IsUtf8File(bom.get()), 1);
}

TEST(EncodingDetect, CardFileOrder) {
    const struct {
        std::string bytes;
        int code;
    } cases[] = {
        {"", 4},
        {"abc", 4},
        {"\xEF\xBB\xBF" "abc", 3},
        {"a\xE3\x81\x82", 3},                      // detection 0, then the UTF-8 test
        {"a\x82\xA0", 0},
        {"caf\xC3\xA9", 3},                        // é: detection 5
        {"\xF0\x9F\x98\x80\xE3\x81\x82", 3},       // an emoji first: detection 2
        {"\xC2\xA0", 3},                           // no-break space: detection 4
        {"\xA4\xA2\xA4\xA4", 5},                   // あい in EUC-JP: not UTF-8
        {"\xC3\xA9", 3},  // the known limit: one EUC-JP kanji that is also valid UTF-8
        {"\x1B$B\x24\x22\x1B(B", 1},
        {"\x0E" "1\x0F\r\n", 1},              // JIS as the writer writes a text of kana alone
        {"\x1B\x0E" "\"\x0F\r\n", 1},          // an ESC of its own, then kana: the writer's form of ESC ｢
    };
    for (const auto& c : cases) {
        FilePtr fp = Stream(c.bytes);
        EXPECT_EQ(DetectCardFileEncoding(fp.get()), c.code) << c.bytes;
        EXPECT_EQ(std::ftell(fp.get()), 0L);
    }
}

TEST(EncodingDetect, FixturesDecodeAndEncodeExactly) {
    const std::string sjis = ReadFixture("sample.sjis.txt");
    const struct {
        const char* file;
        int code;
    } cases[] = {
        {"sample.sjis.txt", 0},
        {"sample.jis.txt", 1},
        {"sample.eucjp.txt", 2},
        {"sample.utf8.txt", 3},
        {"sample.utf8bom.txt", 3},
    };
    for (const auto& c : cases) {
        const std::string bytes = ReadFixture(c.file);
        FilePtr fp = Stream(bytes);
        ASSERT_EQ(DetectCardFileEncoding(fp.get()), c.code) << c.file;

        std::string decoded;
        int lost = -1;
        switch (c.code) {
        case 1: {
            CJisShiftState state;
            JisToSjisBuf(bytes, decoded, state, &lost);
            break;
        }
        case 2: EucJpToSjisBuf(bytes, decoded, &lost); break;
        case 3: decoded = Utf8ToAnsiStr(bytes, &lost).ToStdString(); break;
        default: decoded = bytes; lost = 0; break;
        }
        EXPECT_EQ(decoded, sjis) << c.file;
        EXPECT_EQ(lost, 0) << c.file;

        CString back(std::string_view{sjis});
        ConvertCharsetStr(back, c.code, &lost);
        const std::string expected = c.code == 3 && bytes.rfind("\xEF\xBB\xBF", 0) == 0 ? bytes.substr(3) : bytes;
        EXPECT_EQ(back.ToStdString(), expected) << c.file;
        EXPECT_EQ(lost, 0) << c.file;
    }
}

}  // namespace
