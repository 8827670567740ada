// The streaming XML reader: the nodes it gives, Shift_JIS documents, and what it refuses.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>


#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "CpuTime.h"
#include "IconvText.h"
#include "XmlReader.h"

namespace {

class XmlReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/quelt-xml-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }

    std::string Put(const std::string& name, const std::string& bytes) {
        const std::string path = dir + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Every node as kind, depth, name and value, one per line; then the result of the last read.
    static std::string Walk(const std::string& path, CXmlReader* keep = nullptr) {
        CXmlReader local;
        CXmlReader& r = keep ? *keep : local;
        if (!r.Open(path.c_str())) return "cannot open";
        std::string out;
        int result;
        while ((result = r.Read()) == 1) {
            static const char* const kinds[] = {"E", "/E", "T", "PI", "O"};
            out += std::string(kinds[r.Kind()]) + std::to_string(r.Depth()) + " " +
                   std::string(r.Name());
            if (r.Kind() == CXmlReader::kText || r.Kind() == CXmlReader::kProcessingInstruction)
                out += " [" + std::string(r.Value()) + "]";
            if (r.IsEmptyElement()) out += " empty";
            out += "\n";
        }
        return out + "=> " + std::to_string(result);
    }
    // Reads the text to its end: refused within a second of CPU, for the reason and at the place
    // given.
    void ExpectRefused(const char* label, const std::string& text, const std::string& reason,
                       int line, int column) {
        const double start = ProcessCpuSeconds();
        CXmlReader r;
        ASSERT_TRUE(r.Open(Put("bad.xml", text).c_str())) << label;
        int result;
        while ((result = r.Read()) == 1) {
        }
        EXPECT_LT(ProcessCpuSeconds() - start, 1.0 * CpuBoundScale()) << label;
        EXPECT_EQ(result, -1) << label;
        EXPECT_EQ(r.ErrorText(), reason) << label;
        EXPECT_EQ(r.ErrorLine(), line) << label;
        EXPECT_EQ(r.ErrorColumn(), column) << label;
    }

    std::string dir;
};

TEST_F(XmlReaderTest, GivesTheNodesInOrder) {
    const std::string path =
        Put("a.xml",
            "<?xml version=\"1.0\"?>\n<?style href=\"s.xsl\"?>\n<!--c-->\n"
            "<r a='1'>t&amp;&lt;&#x41;&#12354;<b/><![CDATA[<x>]]><c>\n</c></r>\n");
    EXPECT_EQ(Walk(path),
              "PI0 style [href=\"s.xsl\"]\nO0 #comment\nE0 r\nT1 #text [t&<Aあ]\nE1 b empty\n"
              "T1 #cdata-section [<x>]\nE1 c\nT2 #text [\n]\n/E1 c\n/E0 r\n=> 0");
}

// XML reads CR LF and a lone CR in the file as LF, in a CDATA section as in text; a CR written
// as a character reference stays.
TEST_F(XmlReaderTest, LineEndsReadAsLineFeeds) {
    const std::string path = Put("a.xml", "<r>a\r\nb\rc<![CDATA[d\r\ne\rf\r\r\ng]]>h&#13;</r>");
    EXPECT_EQ(Walk(path), "E0 r\nT1 #text [a\nb\nc]\nT1 #cdata-section [d\ne\nf\n\ng]\n"
                          "T1 #text [h\r]\n/E0 r\n=> 0");
}

TEST_F(XmlReaderTest, ShiftJisDocumentsUseTheProgramsCodec) {
    // NEC row 13, the NEC-selected and the IBM extension rows, trail bytes that look like ASCII,
    // then a pair without a character.
    const std::string path =
        Put("s.xml", std::string("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><r>") +
                         "\x87\x40\xED\x40\xFA\x40\x95\x5C\x83\x5C\x82\xA0" + "\x85\x40" + "</r>");
    CXmlReader r;
    EXPECT_EQ(Walk(path, &r), "E0 r\nT1 #text [①纊ⅰ表ソあ・]\n/E0 r\n=> 0");
    EXPECT_EQ(r.DecodeLosses(), 1);
}

TEST_F(XmlReaderTest, RefusesWhatWouldReachOutsideOrLoseText) {
    Put("secret.txt", "SECRET");
    Put("defs.dtd", "<!ENTITY e \"outside\">");
    std::string bomb = "<!DOCTYPE r [<!ENTITY l0 \"lol\">";
    for (int i = 1; i < 10; ++i) {
        bomb += "<!ENTITY l" + std::to_string(i) + " \"";
        for (int k = 0; k < 10; ++k) bomb += "&l" + std::to_string(i - 1) + ";";
        bomb += "\">";
    }
    std::string deep;
    for (int i = 0; i < 10000; ++i) deep += "<a>";
    const struct {
        const char* label;
        std::string text;
    } cases[] = {
        {"outside entity",
         "<!DOCTYPE r [<!ENTITY x SYSTEM \"" + dir + "/secret.txt\">]><r>&x;</r>"},
        {"outside entity in an attribute",
         "<!DOCTYPE r [<!ENTITY x SYSTEM \"" + dir + "/secret.txt\">]><r a=\"&x;\"/>"},
        {"entity of an outside DTD", "<!DOCTYPE r SYSTEM \"" + dir + "/defs.dtd\"><r>&e;</r>"},
        {"inside entity", "<!DOCTYPE r [<!ENTITY x \"v\">]><r>&x;</r>"},
        {"undeclared entity", "<r>&x;</r>"},
        {"entity bomb", bomb + "]><r>&l9;</r>"},
        {"entity bomb in an attribute", bomb + "]><r a=\"&l9;\"/>"},
        {"deep nesting", deep},
        {"truncated", "<r><a>x</a"},
        {"invalid UTF-8", "<r>\xff</r>"},
        {"forbidden character reference", "<r>&#1;</r>"},
        {"empty", ""},
        {"two roots", "<r/><r/>"},
        {"text past a limit", "<r>" + std::string(CXmlReader::kMaxTextBytes + 1, 'x') + "</r>"},
    };
    for (const auto& c : cases) {
        CXmlReader r;
        ASSERT_TRUE(r.Open(Put("bad.xml", c.text).c_str())) << c.label;
        int result;
        std::string texts;
        while ((result = r.Read()) == 1) {
            if (r.Kind() == CXmlReader::kText) texts += r.Value();
        }
        EXPECT_EQ(result, -1) << c.label;
        EXPECT_EQ(r.Read(), -1) << c.label;
        EXPECT_FALSE(r.ErrorText().empty()) << c.label;
        EXPECT_EQ(texts.find("SECRET"), std::string::npos) << c.label;
        EXPECT_EQ(texts.find("outside"), std::string::npos) << c.label;
    }
    // A DOCTYPE naming an outside DTD is not read, and the document still reads.
    EXPECT_EQ(Walk(Put("d.xml", "<!DOCTYPE r SYSTEM \"" + dir + "/defs.dtd\"><r>x</r>")),
              "O0 r\nE0 r\nT1 #text [x]\n/E0 r\n=> 0");
    CXmlReader missing;
    EXPECT_FALSE(missing.Open((dir + "/none.xml").c_str()));
    EXPECT_EQ(missing.Read(), -1);
}

// A reason may name a name of tens of thousands of characters, and the parser's own words may run
// over two lines: a reason is given on one line, each name in it cut to 30 characters.
TEST_F(XmlReaderTest, GivesItsReasonOnOneShortLine) {
    const std::string name(40000, 'x');
    CXmlReader r;
    ASSERT_TRUE(r.Open(Put("long.xml", "<r><" + name + "></y></r>").c_str()));
    while (r.Read() == 1) {
    }
    const std::string expected =
        "開始タグ<" + std::string(29, 'x') + "…>（1行目）と終了タグ</y>が対応していません";
    EXPECT_EQ(r.ErrorText(), expected);
    // libxml2's reason for a byte that is no UTF-8 comes on two lines.
    CXmlReader bad;
    ASSERT_TRUE(bad.Open(Put("bad.xml", "<r>\xff</r>").c_str()));
    while (bad.Read() == 1) {
    }
    EXPECT_EQ(bad.ErrorText().find('\n'), std::string::npos) << bad.ErrorText();
}

// libxml2 writes what it finds outside a parser (a byte its converter cannot convert) to the
// standard error, where no user reads it: the reader takes that too as its reason, in Japanese,
// and nothing reaches the standard error.
TEST_F(XmlReaderTest, WritesNothingToTheStandardError) {
    const struct {
        const char* label;
        std::string text;
        std::string reason;
    } cases[] = {
        {"bytes that are no EUC-JP",
         "<?xml version=\"1.0\" encoding=\"EUC-JP\"?>\n<r>\xA4\xA2\xA1\x5B</r>",
         "宣言された文字コードとして読めないバイトがあります"},
        {"bytes that are no UTF-8", "<r>\xFF</r>",
         "UTF-8として読めないバイトがあります（文字コードの宣言がないか、違っています）"},
        {"a prefix not declared", "<r><a:b/></r>", "名前空間の接頭辞 a が宣言されていません"},
        {"an entity of an outside DTD", "<!DOCTYPE r SYSTEM \"none.dtd\">\n<r>\n&e;</r>",
         "宣言されていない実体（&e;）を参照しています"},
    };
    std::fflush(stderr);
    const int saved = ::dup(2);
    const std::string errors = dir + "/stderr.txt";
    const int file = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(saved, 0);
    ASSERT_GE(file, 0);
    ::dup2(file, 2);
    std::vector<std::string> reasons;
    for (const auto& c : cases) {
        CXmlReader r;
        if (r.Open(Put("bad.xml", c.text).c_str())) {
            while (r.Read() == 1) {
            }
        }
        reasons.push_back(r.ErrorText());
    }
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    ::close(file);
    std::ifstream in(errors);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "");
    for (std::size_t i = 0; i < reasons.size(); ++i) EXPECT_EQ(reasons[i], cases[i].reason) << cases[i].label;
}

TEST_F(XmlReaderTest, TakesTheLongestTextItAllows) {
    const std::string text(CXmlReader::kMaxTextBytes, 'x');
    CXmlReader r;
    ASSERT_TRUE(r.Open(Put("long.xml", "<r>" + text + "</r>").c_str()));
    ASSERT_EQ(r.Read(), 1);
    ASSERT_EQ(r.Read(), 1);
    EXPECT_EQ(r.Value().size(), text.size());
    EXPECT_EQ(r.Read(), 1);
    EXPECT_EQ(r.Read(), 0);
    EXPECT_EQ(r.BytesRead(), static_cast<long long>(text.size() + 7));
}


// The attributes " a0="" a1="" ...", n of them, each value in the quote given.
std::string Attributes(int n, char quote = '"') {
    std::string text;
    for (int i = 0; i < n; ++i) text += " a" + std::to_string(i) + "=" + quote + quote;
    return text;
}

// A text in UTF-16LE with its byte-order mark.
std::string Utf16Le(const std::u16string& text) {
    std::string bytes = "\xFF\xFE";
    for (const char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

// A Shift_JIS document declared so.
std::string ShiftJis(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n" + body;
}

// The parser checks each attribute of a start tag against all before it, which took it seconds
// over one tag of 100,000: a tag of more attributes than the reader allows is refused before
// the parser sees it, and said where it begins (a two-byte character is one column). Quotes that
// are no attribute values do not count, nor do bytes that only look like markup in a UTF-16
// document, nor a Shift_JIS character whose second byte is ']' or '['.
TEST_F(XmlReaderTest, RefusesAStartTagOfTooManyAttributesBeforeTheParserSeesIt) {
    const int most = CXmlReader::kMaxAttributes;
    const std::string declaration = "<!DOCTYPE r SYSTEM '-- ] [ " + std::string(2 * most + 2, '"') + "'>";
    std::u16string lookalikes = u"<r>\u4E3C";  // 丼: the bytes 3C 4E, a '<' and an 'N'
    for (int i = 0; i < 2 * most + 2; ++i) lookalikes += u'\u4E22';  // 丢: 22 4E, a quote
    lookalikes += u"</r>";
    const struct {
        const char* label;
        std::string text;
    } read[] = {
        {"as many as allowed", "<r" + Attributes(most) + "/>"},
        {"values holding the other quote and '>'",
         "<r" + Attributes(most - 1, '\'') + " b=\"'>'\"/>"},
        {"quotes in a comment", "<r><!--" + Attributes(most + 1) + " --></r>"},
        {"quotes in a CDATA section", "<r><![CDATA[<a" + Attributes(most + 1) + ">]]]></r>"},
        {"quotes in an instruction", "<?pi" + Attributes(most + 1) + " ?><r/>"},
        {"quotes in the document type", declaration + "<r/>"},
        {"UTF-16 text", Utf16Le(lookalikes)},
    };
    for (const auto& c : read) {
        CXmlReader r;
        const std::string walked = Walk(Put("ok.xml", c.text), &r);
        EXPECT_EQ(walked.substr(walked.size() - 4), "=> 0") << c.label << ": " << r.ErrorText();
    }

    std::u16string wide;  // the attributes of a tag of one too many in UTF-16
    for (const char c : Attributes(most + 1)) wide += static_cast<char16_t>(c);
    const struct {
        const char* label;
        std::string text;
        int line, column;
    } refused[] = {
        {"one more than allowed", "<r>\n <a" + Attributes(most + 1) + "/></r>", 2, 2},
        {"100,000", "<r" + Attributes(100000) + ">x</r>", 1, 1},
        {"in single quotes, past the first block",
         std::string(70000, '\n') + "<r" + Attributes(100000, '\'') + "/>", 70001, 1},
        {"in UTF-16", Utf16Le(u"<r>\n\u4E3C<a" + wide + u"/></r>"), 2, 2},
        // ゼ (83 5B) would leave the document type open for a look at single bytes.
        {"after a Shift_JIS document type ending in ゼ",
         ShiftJis("<!DOCTYPE Q\x83\x5B>\n<QUELT><CARD" + Attributes(100000) + "><a>x</a></CARD></QUELT>"), 3,
         8},
        {"after Shift_JIS characters", ShiftJis("<r>\x82\xA0\x83\x5D<a" + Attributes(most + 1) + "/></r>"),
         2, 6},
        {"after EUC-JP characters",
         "<?xml version=\"1.0\" encoding=\"EUC-JP\"?>\n<r>\xA4\xA2\x8E\xB1\x8F\xB0\xA1<a" +
             Attributes(most + 1) + "/></r>",
         2, 7},
    };
    for (const auto& c : refused)
        ExpectRefused(c.label, c.text,
                      "開始タグの属性が" + std::to_string(most) + "個を超えています", c.line,
                      c.column);
}

std::string Repeat(const std::string& piece, int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += piece;
    return text;
}

// A declared attribute list is added to every element it names, and each defaulted attribute
// checked against all the others; an encoding whose markup has other bytes hides a tag from the
// look at the bytes; a run of comments or instructions is built whole before the first is given.
// Each took the parser seconds over a file of a few hundred kilobytes to ten megabytes: all are
// refused at once, with the reason.
TEST_F(XmlReaderTest, RefusesWhatItsLookAtTheBytesCannotFollow) {
    std::string defaults = "<!DOCTYPE QUELT [\n<!ATTLIST CARD";
    for (int i = 0; i < 20000; ++i) defaults += " a" + std::to_string(i) + " CDATA \"\"";
    defaults += ">\n]>\n<QUELT>";
    for (int i = 0; i < 100; ++i) defaults += "<CARD><a>x</a></CARD>";
    defaults += "</QUELT>";
    const std::string many = "<?xml version=\"1.0\" encoding=\"%s\"?>\n<QUELT><CARD" +
                             Attributes(100000) + "><a>x</a></CARD></QUELT>";
    auto declared = [&many](const char* name) {
        std::string text = many;
        text.replace(text.find("%s"), 2, name);
        return text;
    };
    const std::string ebcdic = ConvertFromUtf8(declared("IBM037"), "IBM037");
    // The declaration as it must stand, and the markup after it in base64.
    const std::string utf7Declared = declared("UTF-7");
    const std::size_t body = utf7Declared.find('\n');
    const std::string utf7 =
        utf7Declared.substr(0, body) + ConvertFromUtf8(utf7Declared.substr(body), "UTF-7");
    ASSERT_EQ(ebcdic.substr(0, 4), "\x4C\x6F\xA7\x94");
    ASSERT_EQ(utf7.find('<', 1), std::string::npos) << "the markup is in base64";
    const std::string subset = "内部サブセットを持つ文書型宣言は読み込めません";
    std::string defaultsAfterZo = "<!DOCTYPE \x83\x5D [\n<!ELEMENT CARD ANY>\n<!ATTLIST CARD";
    for (int i = 0; i < 20000; ++i) defaultsAfterZo += " a" + std::to_string(i) + " CDATA \"\"";
    defaultsAfterZo += ">\n]>\n<QUELT>";
    for (int i = 0; i < 100; ++i) defaultsAfterZo += "<CARD><a>x</a></CARD>";
    defaultsAfterZo += "</QUELT>";
    const std::string code = "この文字コードのXMLは読み込めません：";
    const struct {
        const char* label;
        std::string text;
        std::string reason;
        int line, column;
    } refused[] = {
        {"20,000 defaulted attributes on 100 cards", defaults, subset, 1, 17},
        {"an attribute list among other declarations",
         "<!DOCTYPE r [<!ELEMENT r ANY><!-- <!ATTLIST --> <!ATTLIST r a CDATA 'x'>]><r/>", subset,
         1, 13},
        {"an entity", "<!DOCTYPE r [<!ENTITY x \"<r a='1'/>\">]><r/>", subset, 1, 13},
        {"a parameter entity", "<!DOCTYPE r [\n %p;\n]><r/>", subset, 1, 13},
        {"element declarations and a notation",
         "<!DOCTYPE r SYSTEM \"r.dtd\" [<!ELEMENT r (#PCDATA)><!NOTATION n SYSTEM \"x\">]><r>x</r>",
         subset, 1, 28},
        // A Shift_JIS character whose second byte is ']' (ゾ, 83 5D) would close the subset early
        // for a look at single bytes, and one whose second byte is '[' (ゼ, 83 5B) open another.
        {"20,000 defaulted attributes on 100 cards after ゾ", ShiftJis(defaultsAfterZo), subset, 2, 13},
        {"an attribute list after an element ゾ",
         ShiftJis("<!DOCTYPE QUELT [<!ELEMENT \x83\x5D ANY><!ATTLIST CARD a CDATA 'x'>]>\n"
                  "<QUELT><CARD><a>x</a></CARD></QUELT>"),
         subset, 2, 17},
        {"an entity and a parameter entity after an element ゾ",
         ShiftJis("<!DOCTYPE QUELT [<!ELEMENT \x83\x5D ANY><!ENTITY x 'y'>%p;]><QUELT/>"), subset, 2,
         17},
        {"100,000 attributes in IBM037", ebcdic, code + "EBCDIC", 0, 0},
        {"100,000 attributes in UTF-7", utf7, code + "UTF-7", 0, 0},
        {"UCS-4", std::string("<\0\0\0r\0\0\0/\0\0\0>\0\0\0", 16), code + "UCS-4", 0, 0},
        {"Latin-1 in single quotes", "<?xml version='1.0' encoding='ISO-8859-1' ?><r/>",
         code + "ISO-8859-1", 0, 0},
        {"JIS", "<?xml version=\"1.0\"\n  encoding = \"ISO-2022-JP\"?><r/>", code + "ISO-2022-JP",
         0, 0},
        {"UTF-16 declared over single bytes", "<?xml version=\"1.0\" encoding=\"UTF-16\"?><r/>",
         code + "UTF-16", 0, 0},
        {"UTF-7 declared in UTF-16", Utf16Le(u"<?xml version=\"1.0\" encoding=\"UTF-7\"?><r/>"),
         code + "UTF-7", 0, 0},
        {"Shift_JIS declared after a UTF-8 mark",
         "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><r>\xE5\x90\x8D</r>",
         code + "Shift_JIS", 0, 0},
        {"a value split by more comments than allowed",
         "<r>\n<a>" + Repeat("x<!---->", CXmlReader::kMaxNodesBetweenTags) + "x<?p?></a></r>",
         "タグを挟まずに続くコメント、処理命令、CDATAセクションが10000個を超えています", 2,
         4 + 8 * CXmlReader::kMaxNodesBetweenTags + 1},
        {"10 MB split by instructions", "<r><a>" + Repeat("a<?p?>", 1700000) + "</a></r>",
         "タグを挟まずに続くコメント、処理命令、CDATAセクションが10000個を超えています", 1,
         7 + 6 * CXmlReader::kMaxNodesBetweenTags + 1},
        // ゾ (83 5D) and "]>" would end the CDATA section for a look at single bytes, and the
        // comment opened in it hide every instruction after it.
        {"10 MB split by instructions after a Shift_JIS CDATA section",
         ShiftJis("<QUELT><CARD><a><![CDATA[\x83\x5D]><!--]]>" + Repeat("a<?p?>", 2000000) +
                  "</a></CARD></QUELT>"),
         "タグを挟まずに続くコメント、処理命令、CDATAセクションが10000個を超えています", 2,
         37 + 6 * (CXmlReader::kMaxNodesBetweenTags - 1)},
        {"a long name cut", "<?xml version=\"1.0\" encoding=\"" + std::string(100, 'X') + "\"?><r/>",
         code + std::string(40, 'X') + "…", 0, 0},
    };
    for (const auto& c : refused) ExpectRefused(c.label, c.text, c.reason, c.line, c.column);

    // What the card files are written in reads, declared in any case and after a byte-order mark;
    // names that only look like a declaration's or a subset's words are none.
    const struct {
        const char* label;
        std::string text;
    } read[] = {
        {"UTF-8 with its mark", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?><r>x</r>"},
        {"Shift_JIS", "<?xml version=\"1.0\" encoding=\"SHIFT_JIS\"?><r>\x82\xA0</r>"},
        {"EUC-JP", "<?xml version=\"1.0\" encoding=\"EUC-JP\"?><r>\xA4\xA2</r>"},
        {"UTF-16 with its mark", Utf16Le(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><r>x</r>")},
        {"UTF-16 without a declaration", Utf16Le(u"<r>x</r>")},
        {"no declaration", "<r encoding=\"UTF-7\">x</r>"},
        {"as many comments as allowed, and as many again after a tag",
         "<r>" + Repeat("<!---->", CXmlReader::kMaxNodesBetweenTags) + "<b/>" +
             Repeat("<![CDATA[x]]>", CXmlReader::kMaxNodesBetweenTags) + "</r>"},
        {"an instruction named like the declaration", "<?xml-stylesheet encoding=\"UTF-7\"?><r/>"},
        {"a document type without a subset, its identifiers holding markup",
         "<!DOCTYPE r PUBLIC \"-//a//ATTLIST %//EN\" 'b\"[<!ENTITY]>'><r>x</r>"},
        {"Shift_JIS characters whose second bytes look like markup",
         ShiftJis("<!DOCTYPE \x83\x5B\x83\x5D\x81\x5B><\x83\x5D>\x83\x5B<![CDATA[\x83\x5D]]]>"
                  "<!--\x83\x5D-->\x95\x5C</\x83\x5D>")},
    };
    for (const auto& c : read) {
        CXmlReader r;
        const std::string walked = Walk(Put("ok.xml", c.text), &r);
        EXPECT_EQ(walked.substr(walked.size() - 4), "=> 0") << c.label << ": " << r.ErrorText();
    }
}

}  // namespace
