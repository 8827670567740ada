// A card file is written back in the form it was read in: every reader's files, opened and saved
// unchanged, come back byte for byte, or do not open and say why. The one exception is the XML
// writer's: it writes UTF-8 or Shift_JIS, as System\XMLSaveCode says.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CardChunkReader.h"
#include "ChunkedCardFixture.h"
#include "FileCustom.h"
#include "HostServices.h"
#include "ProfileStore.h"
#include "QueltData.h"
#include "TextEncoding.h"

namespace {

// Bytes from hex digits (blanks between them are ignored).
std::string Hex(const char* digits) {
    std::string bytes;
    int high = -1;
    for (const char* p = digits; *p; ++p) {
        const char c = *p;
        if (c == ' ') continue;
        const int v = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
        if (high < 0) {
            high = v;
        } else {
            bytes += static_cast<char>(high << 4 | v);
            high = -1;
        }
    }
    return bytes;
}

// The five words of the files, in one encoding, worked out from its code tables: 名前, 住所,
// 山田, 東京 and the half-width ｱｲ. A JIS word is a whole run, from ESC $ B (or SO) back to
// ASCII.
struct Words {
    std::string name, address, yamada, tokyo, kana;
};
const Words kSjis{Hex("96BC 914F"), Hex("8F5A 8F8A"), Hex("8E52 9363"), Hex("938C 8B9E"),
                  Hex("B1 B2")};
const Words kEuc{Hex("CCBE C1B0"), Hex("BDBB BDEA"), Hex("BBB3 C5C4"), Hex("C5EC B5FE"),
                 Hex("8EB1 8EB2")};
const Words kJis{Hex("1B2442 4C3E 4130 1B2842"), Hex("1B2442 3D3B 3D6A 1B2842"),
                 Hex("1B2442 3B33 4544 1B2842"), Hex("1B2442 456C 357E 1B2842"),
                 Hex("0E 31 32 0F")};
const Words kUtf8{Hex("E5908D E5898D"), Hex("E4BD8F E68980"), Hex("E5B1B1 E794B0"),
                  Hex("E69DB1 E4BAAC"), Hex("EFBDB1 EFBDB2")};
const std::string kMark = Hex("EFBBBF");

// A text card file: the item names and two cards, each value unquoted.
std::string TextFile(const Words& w, const std::string& sep, const std::string& end) {
    return w.name + sep + w.address + end + w.yamada + sep + w.tokyo + end + w.kana + sep + "x" +
           end;
}

// The XML card file as the writer lays it out, declaring the encoding given.
std::string XmlFile(const Words& w, const char* encoding, const std::string& end = "\r\n") {
    auto item = [&end](const std::string& name, const std::string& value) {
        return "\t<" + name + ">" + value + "</" + name + ">" + end;
    };
    return std::string("<?xml version=\"1.0\" encoding=\"") + encoding + "\" ?>" + end + end +
           "<QUELT>" + end + end + "<CARD no=\"1\">" + end + item(w.name, w.yamada) +
           item(w.address, w.tokyo) + "</CARD>" + end + "<CARD no=\"2\">" + end +
           item(w.name, w.kana) + item(w.address, "x") + "</CARD>" + end + end + "</QUELT>" + end;
}

// The JSON card file as the writer lays it out (UTF-8).
std::string JsonFile(const std::string& end = "\r\n") {
    const Words& w = kUtf8;
    return "{" + end + "\"items\":[\"" + w.name + "\",\"" + w.address + "\"]," + end +
           "\"cards\":[[\"" + w.yamada + "\",\"" + w.tokyo + "\"]," + end + "[\"" + w.kana +
           "\",\"x\"]" + end + end + "]" + end + "}" + end;
}

// UTF-16LE with its byte-order mark, of a UTF-8 text of characters of one to three bytes.
std::string Utf16Le(const std::string& utf8) {
    std::string out = Hex("FFFE");
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        unsigned cp = c;
        int more = 0;
        if (c >= 0xE0) {
            cp = c & 0x0F;
            more = 2;
        } else if (c >= 0xC0) {
            cp = c & 0x1F;
            more = 1;
        }
        for (int k = 1; k <= more; ++k) cp = cp << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += 1 + more;
        out += static_cast<char>(cp & 0xFF);
        out += static_cast<char>(cp >> 8);
    }
    return out;
}

class SavedAsRead : public ChunkedCardFixture {};

// What a file does when it is opened and saved unchanged.
enum Outcome {
    kSame,     // opens writable, holding the two cards; the save writes the very bytes read
    kRefused,  // does not open; the reason given holds the text expected
    kRecoded,  // an XML file in an encoding the writer does not write: opens writable, and the
               // save writes the same cards in the encoding System\XMLSaveCode names
};

TEST_F(SavedAsRead, EveryReadersFileIsSavedUnchangedByteForByteOrRefused) {
    cardHost.quartCheck = 1;
    CFileCustom(CStringFromUtf8("縦棒"), "dat", "||", "<br>").Save(1);
    const std::vector<std::vector<std::string>> cards = {
        {B("名前"), B("住所")}, {B("山田"), B("東京")}, {B("ｱｲ"), "x"}};
    const struct {
        const char* name;
        std::string bytes;
        int openMode;
        int xmlSaveCode;
        Outcome outcome;
        const char* reason;  // kRefused: what the reason says (UTF-8); kRecoded: the bytes saved
        std::string saved;
    } rows[] = {
        {"sjis.csv", TextFile(kSjis, ",", "\r\n"), 0, 0, kSame, "", ""},
        {"sjis_lf.csv", TextFile(kSjis, ",", "\n"), 0, 0, kSame, "", ""},
        {"sjis.tsv", TextFile(kSjis, "\t", "\r\n"), 0, 0, kSame, "", ""},
        {"sjis_tab.txt", TextFile(kSjis, "\t", "\r\n"), 1, 0, kSame, "", ""},
        {"jis.csv", TextFile(kJis, ",", "\r\n"), 0, 0, kSame, "", ""},
        {"jis_lf.tsv", TextFile(kJis, "\t", "\n"), 0, 0, kSame, "", ""},
        {"euc.csv", TextFile(kEuc, ",", "\r\n"), 0, 0, kSame, "", ""},
        {"euc_lf.tsv", TextFile(kEuc, "\t", "\n"), 0, 0, kSame, "", ""},
        {"utf8.csv", TextFile(kUtf8, ",", "\r\n"), 0, 0, kSame, "", ""},
        {"utf8_lf.tsv", TextFile(kUtf8, "\t", "\n"), 0, 0, kSame, "", ""},
        {"mark.csv", kMark + TextFile(kUtf8, ",", "\r\n"), 0, 0, kSame, "", ""},
        {"mark_lf.csv", kMark + TextFile(kUtf8, ",", "\n"), 0, 0, kSame, "", ""},
        {"mark.tsv", kMark + TextFile(kUtf8, "\t", "\r\n"), 0, 0, kSame, "", ""},
        // Quoted values stay quoted.
        {"mark_quoted.csv",
         kMark + kUtf8.name + "," + kUtf8.address + "\r\n\"" + kUtf8.yamada + "\",\"" +
             kUtf8.tokyo + "\"\r\n" + kUtf8.kana + ",\"x\"\r\n",
         0, 0, kSame, "", ""},
        {"sjis.dat", TextFile(kSjis, "||", "\r\n"), 1001, 0, kSame, "", ""},
        {"mark.dat", kMark + TextFile(kUtf8, "||", "\r\n"), 1001, 0, kSame, "", ""},
        {"euc_lf.dat", TextFile(kEuc, "||", "\n"), 1001, 0, kSame, "", ""},
        {"utf16.csv", Utf16Le(TextFile(kUtf8, ",", "\r\n")), 0, 0, kRefused,
         "UTF-16で書かれたファイルは読み込めません。", ""},
        {"cards.qcj", JsonFile(), 0, 0, kSame, "", ""},
        {"mark.qcj", kMark + JsonFile(), 0, 0, kSame, "", ""},
        {"lf.qcj", JsonFile("\n"), 0, 0, kSame, "", ""},
        {"utf8.xml", XmlFile(kUtf8, "UTF-8"), 0, 0, kSame, "", ""},
        {"mark.xml", kMark + XmlFile(kUtf8, "UTF-8"), 0, 0, kSame, "", ""},
        {"mark_lf.xml", kMark + XmlFile(kUtf8, "UTF-8", "\n"), 0, 0, kSame, "", ""},
        {"sjis.xml", XmlFile(kSjis, "Shift_JIS"), 0, 1, kSame, "", ""},
        {"sjis_lf.xml", XmlFile(kSjis, "Shift_JIS", "\n"), 0, 1, kSame, "", ""},
        // The mark says UTF-8: a declaration of another encoding is refused, whichever encoding
        // the text is in.
        {"mark_sjis.xml", kMark + XmlFile(kUtf8, "Shift_JIS"), 0, 0, kRefused,
         "この文字コードのXMLは読み込めません：Shift_JIS", ""},
        {"mark_sjis_text.xml", kMark + XmlFile(kSjis, "Shift_JIS"), 0, 1, kRefused,
         "この文字コードのXMLは読み込めません：Shift_JIS", ""},
        {"mark_euc.xml", kMark + XmlFile(kUtf8, "EUC-JP"), 0, 0, kRefused,
         "この文字コードのXMLは読み込めません：EUC-JP", ""},
        {"sjis_as_utf8.xml", XmlFile(kSjis, "UTF-8"), 0, 0, kRefused,
         "XMLファイルの読み込みに失敗しました", ""},
        // The writer writes UTF-8 or Shift_JIS, as the setting says.
        {"euc.xml", XmlFile(kEuc, "EUC-JP"), 0, 0, kRecoded, "", XmlFile(kUtf8, "UTF-8")},
        {"utf16.xml", Utf16Le(XmlFile(kUtf8, "UTF-16")), 0, 1, kRecoded, "",
         XmlFile(kSjis, "Shift_JIS")},
    };
    for (const std::size_t chunk : {m_savedChunk, std::size_t{16}}) {
        CCardChunkReader::s_chunkBytes = chunk;
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(row.name) + " in chunks of " + std::to_string(chunk));
            GetProfileStore().WriteProfileInt("System", "XMLSaveCode", row.xmlSaveCode);
            const std::string path = Path(row.name);
            Put(path, row.bytes);
            CQueltData data;
            const std::size_t asked = host.Questions().size();
            const std::size_t notices = host.ReadOnlyNotices().size();
            if (row.outcome == kRefused) {
                host.OnUnscripted([](const std::string&) {});
                EXPECT_EQ(data.LoadFile(path.c_str(), 1, row.openMode), 0);
                std::string told = CStringToUtf8(data.GetOpenFailure());
                for (std::size_t i = asked; i < host.Questions().size(); ++i)
                    told += CStringToUtf8(host.Questions()[i].text);
                EXPECT_NE(told.find(row.reason), std::string::npos) << told;
                host.OnUnscripted(
                    [](const std::string& text) { ADD_FAILURE() << "unexpected question: " << text; });
                EXPECT_EQ(Slurp(path), row.bytes);
                continue;
            }
            ASSERT_EQ(data.LoadFile(path.c_str(), 1, row.openMode), 1);
            EXPECT_EQ(data.m_readOnly, 0);
            EXPECT_EQ(host.ReadOnlyNotices().size(), notices);
            EXPECT_EQ(Table(data), cards);
            ASSERT_EQ(data.SaveFile(path.c_str(), 0, 0, row.openMode), 1);
            EXPECT_EQ(Slurp(path), row.outcome == kSame ? row.bytes : row.saved);
        }
    }
}

// A UTF-8 file that begins with the byte-order mark keeps it on every save of its cards: saved
// over itself with a value changed, under another name, and through a copy (as the filtered
// cards are saved), whether read in one piece or in chunks. A new file and a file in another
// encoding get none.
TEST_F(SavedAsRead, AFileReadWithTheByteOrderMarkIsWrittenWithIt) {
    const std::string body = kUtf8.name + "," + kUtf8.address + "\r\n" + kUtf8.yamada + "," +
                             kUtf8.tokyo + "\r\n";
    // 大阪 in place of 東京.
    const std::string changed =
        kUtf8.name + "," + kUtf8.address + "\r\n" + kUtf8.yamada + "," + Hex("E5A4A7 E998AA") + "\r\n";
    for (const std::size_t chunk : {m_savedChunk, std::size_t{16}}) {
        SCOPED_TRACE(chunk);
        CCardChunkReader::s_chunkBytes = chunk;
        Put(Path("form.csv"), kMark + body);
        CQueltData data;
        ASSERT_EQ(data.LoadFile(Path("form.csv").c_str(), 1, 0), 1);
        data.WritableAllCard(0)->SetValue(1, B("大阪").c_str());
        ASSERT_EQ(data.SaveFile(Path("form.csv").c_str(), 0, 0, 0), 1);
        EXPECT_EQ(Slurp(Path("form.csv")), kMark + changed);
        ASSERT_EQ(data.SaveFile(Path("other.csv").c_str(), 0, 1, 0), 1);
        EXPECT_EQ(Slurp(Path("other.csv")), kMark + changed);
        CQueltData copy;
        copy.CopyFrom(data);
        ASSERT_EQ(copy.SaveFile(Path("shown.csv").c_str(), 1, 0, 0), 1);
        EXPECT_EQ(Slurp(Path("shown.csv")), kMark + changed);

        // Written in Shift_JIS (the file's encoding changed in its properties): no mark.
        data.m_property.m_fileEncoding = ENCODING_SJIS;
        ASSERT_EQ(data.SaveFile(Path("sjis.csv").c_str(), 0, 0, 0), 1);
        EXPECT_EQ(Slurp(Path("sjis.csv")),
                  kSjis.name + "," + kSjis.address + "\r\n" + kSjis.yamada + "," + Hex("91E5 8DE3") + "\r\n");

        // Read without the mark, written without it.
        Put(Path("plain.csv"), body);
        CQueltData plain;
        ASSERT_EQ(plain.LoadFile(Path("plain.csv").c_str(), 1, 0), 1);
        plain.WritableAllCard(0)->SetValue(1, B("大阪").c_str());
        ASSERT_EQ(plain.SaveFile(Path("plain.csv").c_str(), 0, 0, 0), 1);
        EXPECT_EQ(Slurp(Path("plain.csv")), changed);
    }
    // A new file written in UTF-8 has no mark.
    CQueltData fresh;
    CItemCard items;
    items.ResetEmpty(1);
    items.SetValue(0, B("名前").c_str());
    ASSERT_TRUE(fresh.ResetWithHeader(items));
    fresh.m_property.m_fileEncoding = ENCODING_UTF8;
    ASSERT_EQ(fresh.SaveFile(Path("new.csv").c_str(), 0, 0, 0), 1);
    EXPECT_EQ(Slurp(Path("new.csv")), "\"" + kUtf8.name + "\"\r\n\"\"\r\n");
}

}  // namespace
