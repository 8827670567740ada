// The TAB, Hatena and RTF texts byte for byte (worked out by hand from their rules), the RTF
// template scanner over a table of templates, the browser preview's marker filling, and failing
// files for the RTF writers.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "../platform_core/ProfileFixture.h"
#include "../support/TextSupport.h"
#include "BrowserPreview.h"
#include "ExportCommands.h"
#include "File.h"
#include "ItemProperty.h"
#include "PlainTextExporter.h"
#include "QueltData.h"
#include "RtfTemplateExporter.h"
#include "RtfWriter.h"
#include "StreamFile.h"

namespace {

// The text load makes two cards with items "name" and "note". Card 0 is then given a value holding
// a TAB and one holding CR LF, so that every exporter meets both.
class PlainExports : public ProfileFixture {
protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        ASSERT_TRUE(data.LoadFromText("name,note\nA,1\nc,d\n", FALSE));
        Set(0, 0, "a\tb");
        Set(0, 1, "x\r\ny");
    }
    void Set(int card, int item, const std::string& bytes) {
        // string_view passes the bytes as they are, including high bytes; a refused value fails
        // the test at once.
        ASSERT_TRUE(data.WritableCardAt(card)->SetValue(item, CString(std::string_view(bytes))));
    }
    // Builds the card index list in the given order; the exporters follow that order.
    static CUIntArray Cards(std::initializer_list<UINT> list) {
        CUIntArray a;
        for (UINT c : list) a.Add(c);
        return a;
    }
    std::string Out() const { return dir + "/out.txt"; }

    CQueltData data;
};

TEST_F(PlainExports, CardFormOnTheClipboardAndInAFile) {
    const CPlainTextExporter text(data);
    // A value holding CR LF starts on its own line after the item name, as with "note\r\nx\r\ny".
    // A TAB inside a value is written as it is, and each card ends with an empty line.
    const std::string expected = "name\ta\tb\r\nnote\r\nx\r\ny\r\n\r\nname\tc\r\nnote\td\r\n\r\n";
    EXPECT_EQ(text.CardForm(Cards({0, 1})).ToStdString(), expected);
    EXPECT_EQ(text.CardForm(Cards({})).ToStdString(), "");
    // A lone LF stays as it is on the clipboard and becomes CR LF in the text-mode file.
    Set(1, 1, "p\nq");
    // "p\nq" has no CR LF, so it stays on the item line after the TAB.
    EXPECT_EQ(text.CardForm(Cards({1})).ToStdString(), "name\tc\r\nnote\tp\nq\r\n\r\n");
    CStreamFile file;
    // In "wt" mode the file turns the lone LF into CR LF but leaves the existing CR LF pairs
    // single.
    file.Open(Out().c_str(), "wt");
    text.WriteCardForm(file, Cards({0, 1}));
    file.Close();
    EXPECT_EQ(Slurp(Out()), "name\ta\tb\r\nnote\r\nx\r\ny\r\n\r\nname\tc\r\nnote\tp\r\nq\r\n\r\n");
}

TEST_F(PlainExports, TableFormJoinsByTabAndMakesEachLineBreakABlank) {
    const CPlainTextExporter text(data);
    // With the header flag the item names come first. Each CR LF becomes one blank ("x y"), while
    // the TAB in "a\tb" stays and so reads as an extra column.
    EXPECT_EQ(text.Table(Cards({0, 1}), TRUE, "\r\n").ToStdString(), "name\tnote\r\na\tb\tx y\r\nc\td\r\n");
    EXPECT_EQ(text.Table(Cards({1}), FALSE, "\r\n").ToStdString(), "c\td\r\n");
    CStreamFile file;
    file.Open(Out().c_str(), "wt");
    // Rows follow the order of the index list, so card 1 comes before card 0.
    text.WriteTable(file, Cards({1, 0}), TRUE);
    file.Close();
    EXPECT_EQ(Slurp(Out()), "name\tnote\r\nc\td\r\na\tb\tx y\r\n");

    // One selected card: every displayed card; two or more: the selection in its order.
    CUIntArray scope;
    // With one card selected and 2 displayed, the scope is every displayed card from 0; with two
    // selected, it is the selection in its own order.
    CPlainTextExporter::TableScope(Cards({1}), 2, scope);
    EXPECT_EQ(scope.GetSize(), 2);
    EXPECT_EQ(scope[0], 0u);
    CPlainTextExporter::TableScope(Cards({1, 0}), 2, scope);
    ASSERT_EQ(scope.GetSize(), 2);
    EXPECT_EQ(scope[0], 1u);
}

TEST_F(PlainExports, HatenaLinesSplitAtABarInAValue) {
    // A bar inside a value is not escaped, so "p|q" reads as two cells in the Hatena line.
    Set(1, 0, "p|q");
    const CPlainTextExporter text(data);
    EXPECT_EQ(text.Hatena(Cards({0, 1}), TRUE).ToStdString(),
              "|*name|*note|\r\n|a\tb|x y|\r\n|p|q|d|\r\n");
    EXPECT_EQ(text.Hatena(Cards({}), FALSE).ToStdString(), "");
}

TEST_F(PlainExports, RtfEscapes) {
    // Multibyte pairs become \'xx with lowercase hex. Braces and backslashes get a backslash, and
    // CR LF becomes "\n\\par ". A lone half-width byte and a lone CR are kept.
    const struct {
        std::string in, out;
    } cases[] = {
        {"\x95\x5C", "\\'95\\'5c"},                // 表: the trail byte 0x5C is no backslash
        {"a{b}\\c", "a\\{b\\}\\\\c"},
        {"x\r\ny", "x\n\\par y"},
        {"\xB1\r", "\xB1\r"},                       // half-width katakana and a lone CR as they are
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RtfWriter::EscapeText(CString(std::string_view(c.in))).ToStdString(), c.out) << c.in;
}

// The header with the constructor's font (ＭＳ Ｐゴシック, hex-escaped) and colour.
const std::string kRtfHeader =
    "{\\rtf1\\ansi\\ansicpg932\\deff0\n{\\fonttbl{\\f0\\fcharset128 \\'82\\'6c\\'82\\'72 \\'82\\'6f\\'83\\'53\\'83\\'56\\'83\\'62\\'83\\'4e;}}\n"
    "{\\colortbl ;\\red0\\green0\\blue0;}\n\\paperw11907\\paperh16840\n";

TEST_F(PlainExports, RtfWriterHeaderRunsAndBreaks) {
    RtfWriter rtf;
    ASSERT_EQ(rtf.Open(Out().c_str()), 1);
    // The expected sizes fit |height|×72/dpi, divided by three when the flag is TRUE and cut to a
    // whole number: 36×72/96 = 27, /3 = 9, which is written as \fs18 in half-points; 36×72/120 =
    // 21.6, /3 → 7.
    rtf.SetFontSize(CExportCommands::PrintFontPoints(36, TRUE, 96));
    rtf.SetBold(TRUE);
    rtf.WriteText("n");
    rtf.SetBold(FALSE);
    rtf.WriteText("\t");
    rtf.WriteText("v");
    rtf.Par();
    rtf.Page();
    rtf.Close();
    EXPECT_EQ(Slurp(Out()), kRtfHeader + "\\fs18\\b1 n\\b0 \t v\n\\par\\page}\n");
    EXPECT_EQ(CExportCommands::PrintFontPoints(-36, FALSE, 96), 27);
    EXPECT_EQ(CExportCommands::PrintFontPoints(36, TRUE, 120), 7);
}

// Both writers must leave the file that was there untouched. RtfWriter throws CHaskoFileException
// once the forced disk-full error hits. The template exporter returns 0 and shows one message
// naming the output path.
TEST_F(PlainExports, RtfWritersKeepTheOldFileWhenAWriteFails) {
    Put(Out(), "old");
    {
        RtfWriter rtf;
        // Writes fail with ENOSPC after 10 bytes; -1 turns the failure off again before the old
        // file is read back.
        platform_testing::FailWritesAfter(10, ENOSPC);
        EXPECT_THROW(
            {
                ASSERT_EQ(rtf.Open(Out().c_str()), 1);
                rtf.Close();
            },
            CHaskoFileException);
    }
    platform_testing::FailWritesAfter(-1, 0);
    EXPECT_EQ(Slurp(Out()), "old");

    const std::string tpl = dir + "/t.rtf";
    // The 200000-byte template is far past the 1000-byte write limit set below, so the failure
    // hits in the middle of the copy.
    Put(tpl, "{\\rtf1 " + std::string(200000, 'x') + "}");
    host.OnUnscripted([](const std::string&) {});
    RtfTemplateExporter exporter(data);
    platform_testing::FailWritesAfter(1000, ENOSPC);
    EXPECT_EQ(exporter.Fill(0, tpl.c_str(), Out().c_str()), 0);
    platform_testing::FailWritesAfter(-1, 0);
    EXPECT_EQ(Slurp(Out()), "old");
    ASSERT_EQ(host.Questions().size(), 1u);
    EXPECT_NE(U(host.Questions()[0].text).find(Out()), std::string::npos);
}

// Item 1 is renamed to a multibyte name so that markers written as hex escapes can be found. Card
// 0 gets a brace and a CR LF to escape, and every unscripted message is kept as a warning.
class RtfTemplate : public PlainExports {
protected:
    void SetUp() override {
        PlainExports::SetUp();
        // Items "name" and 氏 (0x8E 0x81); the first card's values.
        data.m_header.SetValue(1, S("氏"));
        Set(0, 0, "Bob{");
        Set(0, 1, "x\r\ny");
        host.OnUnscripted([this](const std::string& text) { warnings.push_back(text); });
    }
    std::string Fill(const std::string& tpl) {
        Put(dir + "/t.rtf", tpl);
        RtfTemplateExporter exporter(data);
        // Each fill runs on card 0 and must report 1, even for templates that raise a warning.
        EXPECT_EQ(exporter.Fill(0, (dir + "/t.rtf").c_str(), Out().c_str()), 1);
        return Slurp(Out());
    }
    std::vector<std::string> warnings;
};

TEST_F(RtfTemplate, FillsMarkersAndCopiesEverythingElse) {
    const std::string picture = "{\\pict " + std::string(100000, 'f') + "}";
    const struct {
        std::string tpl, out;
    } cases[] = {
        {"{\\rtf1 {\\b hello} world}\r\n", "{\\rtf1 {\\b hello} world}\r\n"},  // no marker
        // The marker over three groups, the name hex-escaped: the second group's font switch
        // takes the value, its CR LF as \par.
        {"{\\rtf1 {\\f1 %[}\r\n{\\f2 \\'8e\\'81}{]} end}", "{\\rtf1 \r\n{\\f2 x\n\\par y} end}"},
        {"{\\rtf1 {\\b %[name]:}}", "{\\rtf1 {\\b Bob\\{:}}"},  // text after the marker stays
        {"{\\rtf1 {}}", "{\\rtf1 {}}"},                          // the empty group
        {"{\\rtf1 " + picture + "}", "{\\rtf1 " + picture + "}"},
        {"{\\rtf1 {%[zzz]}}", "{\\rtf1 {}}"},                    // no item of that name
        {"%[name] {%[name] x}", "%[name] {%[name] x}"},          // outside groups, not last word
        {"{\\rtf1 {%[na}{{me]}}", "{\\rtf1 {%[na}{{me]}}"},      // a group inside drops the marker
    };
    for (const auto& c : cases) EXPECT_EQ(Fill(c.tpl), c.out) << c.tpl;
    EXPECT_TRUE(warnings.empty());
}

TEST_F(RtfTemplate, TextLeftOpenAtTheEndIsWrittenWithAWarning) {
    // Unbalanced braces, an unfinished marker or 100000 open groups are copied unchanged and raise
    // exactly one warning naming the template.
    for (const std::string& tpl : std::vector<std::string>{"{\\rtf1 {%[name}", "{\\rtf1 {\\b %[nam", "}abc{", std::string(100000, '{')}) {
        warnings.clear();
        EXPECT_EQ(Fill(tpl), tpl);
        ASSERT_EQ(warnings.size(), 1u) << tpl;
        EXPECT_NE(warnings[0].find(dir + "/t.rtf"), std::string::npos);
    }
    // An empty template gives an empty file and no failure.
    EXPECT_EQ(Fill(""), "");
}

TEST_F(RtfTemplate, BinaryTemplatesPassThroughByteForByte) {
    std::string every;  // each byte once, so one balanced group "{|}"
    for (int b = 0; b < 256; ++b) every += static_cast<char>(b);
    std::string noise;  // NULs and high bytes around a marker
    // Braces are replaced by NUL so that no group forms; since 37 is odd, the bytes run through
    // all 256 values every 256 steps.
    for (int b = 0; b < 4096; ++b) noise += static_cast<char>((b * 37) % 256 == '{' || (b * 37) % 256 == '}' ? 0 : (b * 37) % 256);
    const struct {
        std::string tpl, out;
    } cases[] = {
        {every, every},
        {noise, noise},
        {std::string("\0{\0 %[name]}\xFF", 13), std::string("\0{\0 Bob\\{}\xFF", 11)},
    };
    for (const auto& c : cases) EXPECT_EQ(Fill(c.tpl), c.out) << c.tpl.size();
    EXPECT_TRUE(warnings.empty());
}

TEST_F(RtfTemplate, HexNamesAndNumberedFiles) {
    std::string text;
    // Line breaks and control words are skipped and the \'xx pairs are collected. Plain letters
    // give false, yet the text still holds them.
    EXPECT_TRUE(RtfTemplateExporter::DecodeHexWord("\r\n\\f2\\'8e\\'81x", text));
    EXPECT_EQ(text, "\x8e\x81");
    EXPECT_FALSE(RtfTemplateExporter::DecodeHexWord("\nabc", text));
    EXPECT_EQ(text, "abc");
    // "-n" goes before the extension; a dot in a folder name is not taken as one.
    EXPECT_EQ(CExportCommands::NumberedPath("/d/out.rtf", 2).ToStdString(), "/d/out-2.rtf");
    EXPECT_EQ(CExportCommands::NumberedPath("/d.x/out", 1).ToStdString(), "/d.x/out-1");
}

class BrowserFill : public PlainExports {};

// %%n%% is the 1-based item number. CR LF becomes <br>, and HTML is escaped except for items of
// the HTML type. Inserted values are not scanned again. Zero, leading zeros, empty, non-numeric,
// overlong, out-of-range or unclosed markers stay as written.
TEST_F(BrowserFill, MarkersTakeEscapedValuesWithBreaks) {
    CQueltData ten;
    ASSERT_TRUE(ten.LoadFromText("i1,i2,i3,i4,i5,i6,i7,i8,i9,i10\n1,2,3,4,5,6,7,8,9,TEN\n", FALSE));
    Quelt* card = ten.WritableCardAt(0);
    card->SetValue(0, "a\r\nb");
    card->SetValue(1, "<b>");
    card->SetValue(2, "<b>x</b>");
    card->SetValue(3, "l\nf");
    card->SetValue(4, "%%6%%");  // values that look like markers stay as they are
    card->SetValue(5, "%%1%%");
    // Index 2 is item i3, so "<b>x</b>" goes in unescaped while i2's "<b>" is escaped.
    ten.m_header.GetItemProperty(2).m_type = CItemProperty::kTypeHtml;
    CBrowserPreview preview(ten);
    const struct {
        const char* line;
        const char* out;
    } cases[] = {
        {"<td>%%1%%|%%10%%|%%2%%|%%3%%|%%4%%|%%11%%</td>\r\n", "<td>a<br>b|TEN|&lt;b&gt;|<b>x</b>|l\nf|%%11%%</td>\r\n"},
        {"%%5%%|%%6%%|%%6%%", "%%6%%|%%1%%|%%1%%"},
        {"%%%7%%%%8%%%", "%78%"},
        {"%%0%%|%%01%%|%%%%|%%x%%|%%99999999999999999999%%|%%7", "%%0%%|%%01%%|%%%%|%%x%%|%%99999999999999999999%%|%%7"},
    };
    for (const auto& c : cases) EXPECT_EQ(preview.FillLine(c.line, 0), c.out) << c.line;
    // A marker at the end of a long line is filled.
    const std::string longLine = std::string(5000, 'x') + "%%10%%";
    // The marker after 5000 bytes is still found and filled.
    EXPECT_EQ(preview.FillLine(longLine, 0), std::string(5000, 'x') + "TEN");
}

TEST_F(BrowserFill, TheStarterTemplateEscapesTheTitleAndItemNames) {
    data.m_property.m_title = "A&B <list>";
    data.m_header.SetValue(0, "<i>name</i>");
    CBrowserPreview preview(data);
    preview.SetTemplatePath(CString((dir + "/start.html").c_str()));
    // The starter page escapes the title and each item name, and writes one heading and one %%n%%
    // paragraph for each item.
    ASSERT_EQ(preview.WritePlainPage(), 1);
    EXPECT_EQ(Slurp(dir + "/start.html"),
              "<html>\r\n<head>\r\n<title>A&amp;B &lt;list&gt;</title>\r\n</head>\r\n<body>\r\n"
              "<h3>&lt;i&gt;name&lt;/i&gt;</h3>\r\n<p>\r\n%%1%%\r\n</p>\r\n"
              "<h3>note</h3>\r\n<p>\r\n%%2%%\r\n</p>\r\n</body>\r\n</html>\r\n");
}

TEST_F(BrowserFill, ALongTemplateLineIsFilledWholeAndAFailedWriteKeepsTheOldPreview) {
    data.SetFilePath(CString((dir + "/cards.csv").c_str()));
    CBrowserPreview preview(data);
    preview.SetTemplatePath(CString((dir + "/t.html").c_str()));
    preview.SetPreviewPath(CString((dir + "/p.html").c_str()));
    const std::string line(10'000'000, 'x');
    Put(dir + "/t.html", line + "%%2%%\r\n%%1%%");
    // Card 1 fills %%2%% with "d" and %%1%% with "c"; the 10 MB line before the marker is kept
    // whole.
    ASSERT_EQ(preview.WriteFromTemplate(1), 1);
    EXPECT_EQ(Slurp(dir + "/p.html"), line + "d\r\nc");

    host.OnUnscripted([](const std::string&) {});
    platform_testing::FailWritesAfter(100, ENOSPC);
    // After the forced write failure the call returns 0, the earlier preview stays, and a single
    // message names the preview path.
    EXPECT_EQ(preview.WriteFromTemplate(0), 0);
    platform_testing::FailWritesAfter(-1, 0);
    EXPECT_EQ(Slurp(dir + "/p.html"), line + "d\r\nc");
    ASSERT_EQ(host.Questions().size(), 1u);
    EXPECT_NE(U(host.Questions()[0].text).find(dir + "/p.html"), std::string::npos);
}

}  // namespace
