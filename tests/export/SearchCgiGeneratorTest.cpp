// The search-CGI generator: marker texts and form pages worked out from the generator's rules,
// and the generated program run with perl on small card files: searches, pages, the password,
// and hostile texts that must stay text.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "../platform_core/ProfileFixture.h"
#include "../support/TextSupport.h"
#include "Codec932.h"
#include "File.h"
#include "ItemProperty.h"
#include "JisEucCodec.h"
#include "PasswordVerifier.h"
#include "ProfileStore.h"
#include "QueltData.h"
#include "SearchCgiGenerator.h"

namespace {

std::string B(const char* utf8) { return S(utf8).ToStdString(); }

std::string Euc(const char* utf8) {
    std::string out;
    SjisToEucJpBuf(B(utf8), out);
    return out;
}

std::string Jis(const char* utf8) {
    std::string out;
    SjisToJisBuf(B(utf8), out);
    return out;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class SearchCgiTest : public ProfileFixture {
protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        Load("name,n\nA,1\nB,2\n");
    }
    void Load(const char* utf8) {
        ASSERT_TRUE(data.LoadFromText(S(utf8), FALSE));
        data.SetFilePath(CString((dir + "/cards.csv").c_str()));
    }
    CQueltProperty& Prop() { return data.m_property; }
    CItemProperty& Item(int i) { return data.m_header.GetItemProperty(i); }
    std::string Marker(const char* name) {
        SearchCgiGenerator g(data);
        for (const auto& m : g.BuildMarkers())
            if (m.first == name) return m.second;
        return "(absent)";
    }
    std::string Form() { return SearchCgiGenerator(data).BuildForm().ToStdString(); }
    std::string File(const std::string& name) { return Slurp(dir + "/" + name); }

    // Generates both files (every message answered and counted).
    bool Generate() {
        SearchCgiGenerator g(data);
        return g.Generate() != FALSE;
    }

    // Runs the generated program in dir with the request as a web server runs a CGI: in its
    // folder, with the environment the server gives it and a POST's body on its input; gives its
    // whole output.
    std::string Run(const std::string& query, const std::string& env = "", const std::string& body = "") {
        const std::string input = dir + "/post.txt";
        Put(input, body);
        const bool post = !body.empty();
        std::string command = "cd '" + dir +
                              "' && env -i PATH=/usr/bin:/bin GATEWAY_INTERFACE=CGI/1.1 SERVER_PROTOCOL=HTTP/1.1 "
                              "SERVER_SOFTWARE=test SERVER_NAME=localhost SERVER_PORT=80 REMOTE_ADDR=127.0.0.1 "
                              "SCRIPT_NAME=/search.cgi SCRIPT_FILENAME='" + dir + "/search.cgi' REQUEST_URI='/search.cgi" +
                              (query.empty() ? "" : "?" + query) + "' REQUEST_METHOD=" + (post ? "POST" : "GET") +
                              (post ? " CONTENT_TYPE=application/x-www-form-urlencoded" : "") +
                              " CONTENT_LENGTH=" + std::to_string(body.size()) + " QUERY_STRING='" + query + "' " + env +
                              " timeout 20 perl search.cgi < post.txt 2>&1";
        std::string out;
        if (FILE* p = ::popen(command.c_str(), "r")) {
            char buf[4096];
            std::size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
            ::pclose(p);
        }
        return out;
    }

    CQueltData data;
};

const std::string kFormRules =
    "h1 {\n\tborder-radius: 5px;\n\tbackground-color: #3366CC;\n\tcolor:white;\n\tpadding: 0.5em;\n}\n"
    "input[type=text]{\n\tborder-radius: 5px;\n\tpadding: 0.5em;\n\tmargin:0.5em 0;\n}\n"
    "select{\n\tborder-radius: 5px;\n\tpadding: 0.5em;\n\tmargin:0.5em 0;\n}\n"
    "input[type=submit]{\n\tborder-radius: 5px;\n\tpadding: 0.5em 2em;\n}\n"
    "input[type=reset]{\n\tborder-radius: 5px;\n\tpadding: 0.5em;\n}\n";

// The form's start: sent in the CGI's encoding, which the browser names in _charset_.
std::string FormStart(const char* action = "search.cgi", const char* charset = "EUC-JP") {
    return std::string("<form method=\"GET\" action=\"") + action + "\" accept-charset=\"" + charset +
           "\" class=\"queltform\">\r\n<input type=\"hidden\" name=\"_charset_\" value=\"" + charset +
           "\">\r\n\r\n<table class=\"quelttable\">\r\n\r\n";
}

std::string FormEnd() {
    return "</table>\r\n<p><input type=\"submit\" value=\"" + B("　検　索　") + "\" class=\"queltsubmit\">" + B("　　") +
           "<input type=\"reset\" value=\"" + B("リセット") + "\" class=\"queltreset\"></p>\r\n</form>\r\n";
}

std::string NumericSelect(const char* name) {
    return std::string("<select name=\"") + name + "\">\r\n<option value=\"0\">" + B("以下") +
           "\r\n<option value=\"1\">" + B("に等しい") + "\r\n<option value=\"2\">" + B("以上") + "</select>";
}

TEST_F(SearchCgiTest, DefaultsGiveTheMarkersAndTheBuiltPageByteForByte) {
    EXPECT_EQ(Marker("PAGEMAX"), "0");
    EXPECT_EQ(Marker("CGITITLE"), B("検索結果"));
    EXPECT_EQ(Marker("CGISTRCODE"), "EUC-JP");
    EXPECT_EQ(Marker("CGIRETURN"), "search.html");
    EXPECT_EQ(Marker("CGI2"), "search.cgi");
    EXPECT_EQ(Marker("PERLPATH"), "/usr/local/bin/perl");
    EXPECT_EQ(Marker("CARDVIEW"), "1");
    EXPECT_EQ(Marker("BACKCOLOR"), "#FFFFFF");
    EXPECT_EQ(Marker("ITEMCOLOR"), "#80FF80");
    EXPECT_EQ(Marker("MATCHMODE"), "1");
    EXPECT_EQ(Marker("NOALL"), "0");
    EXPECT_EQ(Marker("CGIPASS"), "");
    EXPECT_EQ(Marker("FORMPATH"), "");
    EXPECT_EQ(Marker("JCODEINC"), "use Jcode;");
    EXPECT_EQ(Marker("PARAMFORM"), "\"%s\",$url");
    EXPECT_EQ(Marker("PARAMLIST"), "0");
    EXPECT_EQ(Marker("LISTVIEW"), "1,1");
    EXPECT_EQ(Marker("ITEMTYPE"), "0,0");
    EXPECT_EQ(Marker("ITEMNAME"), "\"name\",\"n\"");
    EXPECT_EQ(Marker("LINKITEM"), "0,0");
    EXPECT_EQ(Marker("QUELTLINK").rfind("print \"<div style=", 0), 0u);
    for (const char* name : {"TEMPLATENAME", "LISTTEMPLATE", "LISTCUSTOM", "CUSTOMLINK"}) EXPECT_EQ(Marker(name), "(absent)") << name;
    GetProfileStore().WriteProfileInt("System", "CgiQueltLink", 0);
    EXPECT_EQ(Marker("QUELTLINK"), "print \"</body></html>\\n\";");

    const std::string form =
        FormStart() +
        "<tr><td class=\"item\">name</td><td class=\"value\"><input type=\"text\" name=\"data00\" class=\"quelttext\">"
        "</td></tr>\r\n\r\n"
        "<tr><td class=\"item\">n</td><td class=\"value\"><input type=\"text\" name=\"data01\" class=\"quelttext\">" +
        NumericSelect("mode01") + "</td></tr>\r\n\r\n" + FormEnd();
    EXPECT_EQ(Form(), form);
    ASSERT_TRUE(Generate());
    EXPECT_EQ(File("search.html"),
              "<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" "
              "content=\"text/html;charset=Shift_JIS\">\r\n<title>" +
                  B("検索") + "</title>\r\n<style>\r\n" + kFormRules + "body {\r\n}</style>\r\n</head>\r\n<body>\r\n<h1>" + B("検索") +
                  "</h1>\r\n" + form + "</body>\r\n</html>\r\n");
    const std::string cgi = File("search.cgi");
    EXPECT_EQ(cgi.rfind("#!/usr/local/bin/perl\n", 0), 0u);
    EXPECT_FALSE(Has(cgi, "\r\n#"));
    EXPECT_TRUE(Has(cgi, "$charset = 'EUC-JP';"));
    EXPECT_TRUE(Has(cgi, "$cgititle = '" + Euc("検索結果") + "';"));
    struct stat st {};
    ASSERT_EQ(::stat((dir + "/search.cgi").c_str(), &st), 0);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(st.st_mode & 0777, 0755 & ~mask);
}

TEST_F(SearchCgiTest, PathsOfTheReturnLinkTheActionAndTheProgramName) {
    Prop().m_cgiFile = "/site/cgi/search.cgi";
    Prop().m_cgiHtmlFile = "/site/search.html";
    EXPECT_EQ(Marker("CGIRETURN"), "../search.html");
    Prop().m_cgiFile = "cgi\\search.cgi";  // typed as on Windows, taken from the card file's folder
    Prop().m_cgiHtmlFile = "search.html";
    EXPECT_EQ(Marker("CGIRETURN"), "../search.html");
    EXPECT_EQ(Marker("CGI2"), "search.cgi");
    Prop().m_cgiReturn = "http://x/it's\\";
    EXPECT_EQ(Marker("CGIRETURN"), "http://x/it\\'s\\\\");

    Prop().m_cgiFile = "/site/find.cgi";
    for (const char* path : {"cgi-bin", "cgi-bin/"}) {
        Prop().m_cgiPath = path;
        EXPECT_EQ(Form().rfind(FormStart("cgi-bin/find.cgi"), 0), 0u) << path;
    }
    Prop().m_cgiPath = "a\"b";
    EXPECT_TRUE(Has(Form(), "action=\"a&quot;b/find.cgi\""));

    // The password's redirect is the form page seen from the program's folder, also when the
    // return link is set.
    Prop().m_cgiFile = "/site/cgi/search.cgi";
    Prop().m_cgiHtmlFile = "/site/search.html";
    Prop().m_cgiPassword = "secret";
    EXPECT_EQ(Marker("FORMPATH"), "../search.html");
}

TEST_F(SearchCgiTest, TheCardTemplateSelectsTheVariantAndItsMarkers) {
    EXPECT_EQ(SearchCgiGenerator(data).TemplateId(), 225u);
    Prop().m_cgiCardTempFile = "card.html";
    EXPECT_EQ(SearchCgiGenerator(data).TemplateId(), 234u);
    EXPECT_EQ(Marker("TEMPLATENAME"), "card.html");
    EXPECT_EQ(Marker("LISTTEMPLATE"), "");
    EXPECT_EQ(Marker("LISTCUSTOM"), "1");
    EXPECT_EQ(Marker("CUSTOMLINK"), "");
    Prop().m_cgiListTempFile = "list.html";
    EXPECT_EQ(Marker("LISTTEMPLATE"), "list.html");
    EXPECT_EQ(Marker("LISTCUSTOM"), "0");
}

TEST_F(SearchCgiTest, ConversionMarkersByJcodeAndParameterCode) {
    struct Case {
        int jcode, code;
        const char *inc, *one, *two, *encode;
    };
    const Case cases[] = {
        {0, 3, "", "", "", ""},
        {7, 3, "", "", "", ""},  // an unknown setting counts as none
        // A word is in the program's own encoding by then: no guess.
        {1, 0, "use Jcode;", "$value = jcode($value, 'euc')->h2z->euc;", "$data = jcode($data)->h2z->euc;", ""},
        {1, 1, "use Jcode;", "$value = jcode($value, 'euc')->h2z->euc;", "$data = jcode($data)->h2z->euc;",
         "$value = jcode($value)->h2z->sjis;"},
        {1, 2, nullptr, nullptr, nullptr, "$value = jcode($value)->h2z->jis;"},
        {1, 3, nullptr, nullptr, nullptr, "$value = jcode($value)->h2z->euc;"},
        {1, 4, nullptr, nullptr, nullptr, "$value = jcode($value)->h2z->utf8;"},
        {2, 0, "require './jcode.pl';", "&jcode'convert(*value,'euc','euc');", "&jcode'convert(*data,'euc');", ""},
        {2, 1, nullptr, nullptr, nullptr, "&jcode'convert(*value,'sjis');"},
        {2, 2, nullptr, nullptr, nullptr, "&jcode'convert(*value,'jis');"},
        {2, 3, nullptr, nullptr, nullptr, "&jcode'convert(*value,'euc');"},
        {2, 4, nullptr, nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        Prop().m_cgiJcode = c.jcode;
        Prop().m_htmlParamCode = c.code;
        if (c.inc) {
            EXPECT_EQ(Marker("JCODEINC"), c.inc) << c.jcode;
        }
        if (c.one) {
            EXPECT_EQ(Marker("JCODE1"), c.one) << c.jcode;
        }
        if (c.two) {
            EXPECT_EQ(Marker("JCODE2"), c.two) << c.jcode;
        }
        EXPECT_EQ(Marker("PARAMENCODE"), c.encode) << c.jcode << "/" << c.code;
    }
}

TEST_F(SearchCgiTest, ExternalLinkArgumentsAndWhereTheLinkShows) {
    Load("a,b,c,d,e,f\n1,2,3,4,5,6\n");
    Item(3).m_htmlLinkName = "a,b";
    Item(5).m_htmlLinkName = "c";
    EXPECT_EQ(Marker("PARAMFORM"),
              "\"%s?a=%s&b=%s&c=%s\",$url,GetParamStr($array[3]),GetParamStr($array[3]),GetParamStr($array[5])");
    Item(3).m_htmlLinkName = "x%y,\"$@";
    Item(5).m_htmlLinkName = "";
    EXPECT_EQ(Marker("PARAMFORM"), "\"%s?x%%y=%s&\\\"\\$\\@=%s\",$url,GetParamStr($array[3]),GetParamStr($array[3])");

    struct Case {
        const char* url;
        int cgi;
        const char *list, *card;
    };
    for (const Case& c : {Case{"", 0, "0", "0"}, Case{"http://x", 0, "1", "1"}, Case{"http://x", 1, "0", "1"},
                          Case{"", 1, "0", "1"}, Case{"", 2, "1", "0"}, Case{"http://x", 3, "0", "0"}}) {
        Prop().m_htmlParamUrl = c.url;
        Prop().m_htmlParamCgi = c.cgi;
        EXPECT_EQ(Marker("PARAMLIST"), c.list) << c.url << c.cgi;
        EXPECT_EQ(Marker("PARAMCARD"), c.card) << c.url << c.cgi;
    }
}

TEST_F(SearchCgiTest, FormRowsNumericComparisonChoicesAndTheOneWordRow) {
    Load("num,mixed,kind,opt\n1,1,b,\n,x,,\n3,2,a,\n,,b,\n");
    Item(2).m_isCgiSelect = 1;
    Item(3).m_isCgiSelect = 1;
    Item(3).m_type = 1;
    Item(3).m_optionArray.Add(S("<z>"));
    Item(3).m_optionArray.Add(S("表"));
    const std::string form = Form();
    EXPECT_TRUE(Has(form, "name=\"data00\" class=\"quelttext\">" + NumericSelect("mode00") + "</td>"));
    EXPECT_TRUE(Has(form, "name=\"data01\" class=\"quelttext\"></td>"));
    EXPECT_TRUE(Has(form, "<tr><td class=\"item\">kind</td><td class=\"value\"><select name=\"data02\">\r\n<option value=\"none\">" +
                              B("指定なし") + "\r\n<option value=\"a\">a\r\n<option value=\"b\">b\r\n</select>\r\n</td></tr>\r\n\r\n"));
    EXPECT_TRUE(Has(form, "<option value=\"none\">" + B("指定なし") +
                              "\r\n<option value=\"&lt;z&gt;\">&lt;z&gt;\r\n<option value=\"" + B("表") + "\">" + B("表") + "\r\n"));

    // Values equal only when folded are both offered.
    Load("k\nA\na\nA\n");
    Item(0).m_isCgiSelect = 1;
    const std::string folded = Form();
    EXPECT_TRUE(Has(folded, "<option value=\"A\">A\r\n") && Has(folded, "<option value=\"a\">a\r\n"));
    EXPECT_EQ(folded.find("<option value=\"A\">A\r\n"), folded.rfind("<option value=\"A\">A\r\n"));

    Load("a,b,c\n1,2,3\n");
    Prop().m_cgiStyle = CQueltProperty::kCgiKeywordSearch;
    Item(0).m_isCgiItemView = 0;
    Item(2).m_isCgiSelect = 1;
    EXPECT_EQ(Form(), FormStart() + "<tr><td class=\"item\">" + B("検索語") +
                          "</td><td class=\"value\"><input type=\"text\" name=\"data01\" class=\"quelttext\"></td></tr>\r\n\r\n" +
                          FormEnd());
    Item(1).m_isCgiItemView = 0;
    Item(2).m_isCgiItemView = 0;
    EXPECT_EQ(Form(), FormStart() + FormEnd());
}

TEST_F(SearchCgiTest, AChoiceOfAHundredThousandValuesOffersEachOnceInOrder) {
    std::string text = "k\n";
    for (int i = 99'999; i >= 0; --i) {
        char value[16];
        std::snprintf(value, sizeof value, "v%05d\n", i);
        text += value;
        if (i % 2 == 0) text += value;  // every other value twice
    }
    Load(text.c_str());
    Item(0).m_isCgiSelect = 1;
    const std::string form = Form();
    std::size_t options = 0;
    for (std::size_t at = form.find("<option"); at != std::string::npos; at = form.find("<option", at + 1)) ++options;
    EXPECT_EQ(options, 100'001u);
    EXPECT_TRUE(Has(form, B("指定なし") + "\r\n<option value=\"v00000\">v00000\r\n<option value=\"v00001\">v00001\r\n"));
    EXPECT_TRUE(Has(form, "<option value=\"v99999\">v99999\r\n</select>"));
}

TEST_F(SearchCgiTest, StyleMixesLineEndsAndSkipsLeftItems) {
    Load("a,b,c\n1,2,3\n");
    Item(1).m_align = 1;
    Item(2).m_align = 2;
    Prop().m_cgiStyle = CQueltProperty::kCgiNoResultStyle;
    Prop().m_cgiItemColor = RGB(1, 2, 3);
    EXPECT_EQ(Marker("STYLE"),
              "table {\n\tborder-collapse: collapse;\n}\ntable td,table th  {\n\tborder:1px solid gray;\n\tpadding: 0.5em;\n}\n"
              "table th  {\n\tbackground-color: #010203;\n}\ntable td  {\n\tbackground-color: #FFFFFF;\n}\n"
              "TD.item2 { text-align: center;}\r\nTD.item3 { text-align: right;}\r\n");
}

TEST_F(SearchCgiTest, FormTemplatesReceiveTheFormInTheirEncoding) {
    Load("k\n1\n");
    Item(0).m_isCgiItemView = 0;  // the form's only Japanese is then the buttons'
    Prop().m_cgiHtmlTemplate = "t.html";
    struct Case {
        std::string templ, expectedButton;
    };
    const std::string sjis = B("　検　索　");
    const Case cases[] = {
        {"<p>" + std::string("日本") + "</p>%%QUELT_FORM%%|%%QUELT_FORM%%", std::string("　検　索　")},
        {"<p>plain</p>%%QUELT_FORM%%|%%QUELT_FORM%%", sjis},
        {"<p>" + Euc("日本語") + "</p>%%QUELT_FORM%%|%%QUELT_FORM%%", Euc("　検　索　")},
        {"<p>" + Jis("日本語") + "</p>%%QUELT_FORM%%|%%QUELT_FORM%%", Jis("　検　索　")},
        // UTF-8 cut off inside a character is no UTF-8; a 20 MB page is read whole.
        {"<p>\xE6\x97\xA5\xE6</p>%%QUELT_FORM%%|%%QUELT_FORM%%", sjis},
        {"<p>" + std::string(20'000'000, 'x') + "</p>%%QUELT_FORM%%|%%QUELT_FORM%%", sjis},
    };
    for (const Case& c : cases) {
        Put(dir + "/t.html", c.templ);
        ASSERT_TRUE(SearchCgiGenerator(data).WriteFormPage());
        const std::string page = File("search.html");
        EXPECT_EQ(page.substr(0, page.find("<form")), c.templ.substr(0, c.templ.find('%')));
        EXPECT_TRUE(Has(page, "value=\"" + c.expectedButton + "\"")) << c.templ.substr(0, 40);
        EXPECT_FALSE(Has(page, "%%QUELT_FORM%%"));
        EXPECT_NE(page.find("<form"), page.rfind("<form"));
    }
    ::unlink((dir + "/t.html").c_str());
    host.Answer(IDOK);
    EXPECT_FALSE(SearchCgiGenerator(data).WriteFormPage());
    ASSERT_EQ(host.Questions().size(), 1u);
    EXPECT_NE(U(host.Questions()[0].text).find("HTMLテンプレートファイルの読込が出来ません"), std::string::npos);
}

TEST_F(SearchCgiTest, AFailingWriteKeepsTheOldFileAndLostCharactersAreReported) {
    Put(dir + "/search.cgi", "old");
    platform_testing::FailWritesAfter(10, ENOSPC);
    host.Answer(IDOK);
    host.Answer(IDOK);
    EXPECT_FALSE(Generate());
    platform_testing::FailWritesAfter(-1, 0);
    ASSERT_EQ(host.Questions().size(), 2u);
    EXPECT_NE(U(host.Questions()[0].text).find("CGIファイル書き込みが出来ません"), std::string::npos);
    EXPECT_NE(U(host.Questions()[1].text).find("HTMLファイル書き込みが出来ません"), std::string::npos);
    for (int i = 0; i < 2; ++i)
        EXPECT_NE(U(host.Questions()[i].text).find("\nディスクがいっぱいです。"), std::string::npos);
    EXPECT_EQ(File("search.cgi"), "old");

    // A character UTF-8 cannot take is reported, and the file is not written with it lost.
    Prop().m_cgiStrCode = 1;
    Prop().m_cgiTitle = "\x85\x40";  // an unassigned pair
    host.Answer(IDOK);
    EXPECT_FALSE(SearchCgiGenerator(data).WritePerlCgi());
    ASSERT_EQ(host.Questions().size(), 3u);
    EXPECT_NE(U(host.Questions()[2].text).find("1文字"), std::string::npos);
    EXPECT_EQ(File("search.cgi"), "old");
}

// ---- The generated program run with perl ------------------------------------------------------

// The card file on the server: quoted and unquoted lines, a doubled quote, a line break inside
// quotes, CR LF line ends.
const char* const kServerCards =
    "\"名前\",\"値\",\"種類\",\"URL\"\r\n"
    "\"りんご\",\"120\",\"果物\",\"http://example.com/a?b=1&c=2\"\r\n"
    "みかん,80,果物,\r\n"
    "\"キャベツ \"\"青\"\"\",200,\"野菜\",\"javascript:alert(1)\"\r\n"
    "\"複数\r\n行\",\"5\",\"野菜\",\"pic.png\"\r\n";

class SearchCgiRunTest : public SearchCgiTest {
protected:
    void SetUp() override {
        SearchCgiTest::SetUp();
        Load("名前,値,種類,URL\nりんご,120,果物,x\nキャベツ,200,野菜,y\n");
        Item(2).m_isCgiSelect = 1;
        Prop().m_cgiCsvFilePath = "cards-server.csv";
        Prop().m_cgiJcode = 0;
        Prop().m_cgiStrCode = 1;
        Put(dir + "/cards-server.csv", kServerCards);
    }
    static std::string Q(const char* utf8) {
        std::string out;
        for (unsigned char c : std::string(utf8)) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += std::isalnum(c) ? std::string(1, static_cast<char>(c)) : std::string(hex);
        }
        return out;
    }
    static std::string Hits(int n) { return "該当データ：" + std::to_string(n) + "件"; }
};

TEST_F(SearchCgiRunTest, TextChoiceNumericAndOneWordSearches) {
    ASSERT_TRUE(Generate());
    std::string out = Run("data00=" + Q("りんご"));
    EXPECT_EQ(out.rfind("Content-type: text/html", 0), 0u) << out;
    EXPECT_TRUE(Has(out, Hits(1))) << out;
    EXPECT_TRUE(Has(out, "<a href=\"http://example.com/a?b=1&amp;c=2\" target=\"_blank\" rel=\"noopener\">"));
    EXPECT_TRUE(Has(Run("data02=" + Q("野菜")), Hits(2)));
    EXPECT_TRUE(Has(Run("data02=none&data00=" + Q("キャベツ")), Hits(1)));
    EXPECT_TRUE(Has(Run("data01=100&mode01=2"), Hits(2)));
    EXPECT_TRUE(Has(Run("data01=80&mode01=0"), Hits(2)));
    EXPECT_TRUE(Has(Run("data01=80&mode01=1"), Hits(1)));
    out = Run("data00=" + Q("複数"));
    EXPECT_TRUE(Has(out, "複数<br>行")) << out;
    EXPECT_TRUE(Has(out, "<img src=\"pic.png\" alt=\"\">"));
    out = Run("data00=" + Q("青"));
    EXPECT_TRUE(Has(out, "キャベツ &quot;青&quot;")) << out;
    EXPECT_TRUE(Has(out, "javascript:alert(1)")) << out;
    EXPECT_FALSE(Has(out, "href=\"javascript")) << out;
    EXPECT_TRUE(Has(Run("data00=zzz"), "該当データを発見することが出来ませんでした"));

    // One word over every item, when item 0 is no search item too.
    Prop().m_cgiStyle = CQueltProperty::kCgiKeywordSearch;
    Item(0).m_isCgiItemView = 0;
    ASSERT_TRUE(Generate());
    EXPECT_TRUE(Has(File("search.html"), "name=\"data01\""));
    EXPECT_TRUE(Has(Run("data01=" + Q("果物")), Hits(2)));
    EXPECT_TRUE(Has(Run("data01=200"), Hits(1)));
}

TEST_F(SearchCgiRunTest, NoInputPagingCardViewExternalLinkAndMissingFile) {
    Prop().m_cgiStyle = CQueltProperty::kCgiNoAll;
    Prop().m_cgiPageMax = 1;
    Prop().m_htmlParamUrl = "http://ex.com/s";
    Prop().m_htmlParamStr = S("外部");
    Item(0).m_htmlLinkName = "q";
    ASSERT_TRUE(Generate());
    std::string out = Run("");
    EXPECT_TRUE(Has(out, "検索語が入力されていません。")) << out;
    EXPECT_TRUE(Has(out, "<a href=\"search.html\">戻る</a>"));

    out = Run("data03=" + Q(":"));  // two hits, one per page
    EXPECT_TRUE(Has(out, Hits(2))) << out;
    EXPECT_TRUE(Has(out, "1/2"));
    EXPECT_FALSE(Has(out, "前のページへ"));
    EXPECT_TRUE(Has(out, "<a href=\"search.cgi?data03=%3A&amp;_charset_=utf-8&amp;page=1\">次のページへ</a>")) << out;
    EXPECT_TRUE(Has(out, "<a href=\"search.cgi?no=0&amp;data03=%3A&amp;_charset_=utf-8\">詳細表示</a>")) << out;
    EXPECT_TRUE(Has(out, "<a href=\"http://ex.com/s?q=%E3%82%8A%E3%82%93%E3%81%94\" target=\"_blank\" rel=\"noopener\">外部</a>"))
        << out;
    out = Run("data03=" + Q(":") + "&page=1");
    EXPECT_TRUE(Has(out, "2/2"));
    EXPECT_TRUE(Has(out, "前のページへ"));
    EXPECT_FALSE(Has(out, "次のページへ"));
    EXPECT_TRUE(Has(out, "<td class=\"item1\">キャベツ &quot;青&quot;</td>")) << out;

    out = Run("no=2&data03=" + Q(":"));
    EXPECT_TRUE(Has(out, "<tr><th>名前</th><td class=\"item1\">キャベツ &quot;青&quot;</td></tr>")) << out;
    EXPECT_TRUE(Has(out, "<a href=\"search.cgi?data03=%3A&amp;_charset_=utf-8\">戻る</a>")) << out;

    ::unlink((dir + "/cards-server.csv").c_str());
    out = Run("data00=a");
    EXPECT_TRUE(Has(out, "<title>エラー</title>") && Has(out, "ファイルがありません")) << out;
}

TEST_F(SearchCgiRunTest, EucJpOutputAndServerFilesThatAreEmptyHeaderOnlyOrUnclosed) {
    Prop().m_cgiStrCode = 0;
    Prop().m_cgiJcode = 1;
    ASSERT_TRUE(Generate());
    Put(dir + "/cards-server.csv", Euc("名前,値,種類,URL\r\nﾘﾝｺﾞ,1,果物,\r\n"));
    // Half-width kana made full-width; the word in EUC-JP, saying so as the form page does.
    const std::string out = Run("data00=" + Q(Euc("リンゴ").c_str()) + "&_charset_=EUC-JP");
    EXPECT_TRUE(Has(out, "charset=EUC-JP")) << out;
    EXPECT_TRUE(Has(out, Euc("該当データ：1件"))) << out;
    EXPECT_TRUE(Has(out, Euc("リンゴ")));

    struct Case {
        std::string file;
        int hits;
    };
    const std::string big(1 << 20, 'x');
    for (const Case& c : {Case{"", 0}, Case{"a,b,c,d\r\n", 0}, Case{"h\n\"open,1\nmore", 1},
                          Case{"h\n" + big + ",1\n" + "\"" + big + "\n", 2}}) {
        Put(dir + "/cards-server.csv", c.file);
        const std::string r = Run("");
        EXPECT_TRUE(Has(r, c.hits ? Euc("該当データ：") + std::to_string(c.hits) : Euc("該当データを発見"))) << c.file.size();
    }
}

// With the defaults the CGI is written in EUC-JP. A server names its files in UTF-8, so a card
// file named in Japanese is never found. Jcode, which converts the card file inside the CGI, has
// no EUC-JP code for the characters beyond JIS X 0208 (NEC row 13 such as ①, the NEC-selected
// and the IBM extensions, user-defined ones): each shows as one "?" and the text beside it is
// shown and found; names, which the generator writes itself, keep row 13. Before writing, the
// generator counts them by kind and offers UTF-8: yes writes both files in UTF-8 (and the
// settings say so), which folds half-width katakana as the EUC-JP CGI does; no writes them as
// chosen; cancel writes nothing.
TEST_F(SearchCgiRunTest, AJapaneseFileNameOrCharactersEucJpLacksOfferUtf8) {
    struct Search {
        const char* query;  // the word for item number...
        int item;
        int hits;           // -1: the page is not a list
        const char* shown;  // part of the page
        bool asLinked;      // in EUC-JP, sent in EUC-JP naming it, as the CGI's own links send
                            // words, not in Shift_JIS naming nothing, as a form page of an earlier
                            // generation does
    };
    // ㈱, ① (NEC row 13), 纊 at ED40 (NEC-selected IBM extension; code page 932 writes the same
    // character at FA5C), 﨑 (IBM extension) and the first user-defined character.
    const std::string eachKind = B("名前①,備考\n㈱みどり社,全3巻の①\n山﨑書林,") + "\xED\x40" + B("と") + "\xF0\x40\n";
    const std::string onlyRow13 = B("名前,題名\n㈱みどり社,ゴジラ\n佐藤,ごじら\n鈴木,ｺﾞｼﾞﾗの逆襲\n");
    const std::vector<Search> kana = {{"ゴジラ", 1, 2, "ゴジラの逆襲", false},
                                      {"ごじら", 1, 1, "<td class=\"item2\">ごじら</td>", false},
                                      {"ｺﾞｼﾞﾗ", 1, 2, "ゴジラの逆襲", true}};
    auto with = [](std::vector<Search> first, const std::vector<Search>& more) {
        first.insert(first.end(), more.begin(), more.end());
        return first;
    };
    const struct {
        const char* what;
        const char* server;  // the card file's name, as the CGI opens it and as the server has it
        std::string cards;   // code page 932; on the server as saved, or in UTF-8 after yes
        int jcode;
        int answer;          // to the question; 0: none is asked
        std::vector<std::string> told;  // parts of the question
        std::vector<Search> searches;
    } cases[] = {
        {"a Japanese name and values", "名簿.csv", B("名前,読み\n髙橋,たかはし\n山﨑,やまざき\n佐藤,さとう\n"), 1, IDYES,
         {"CGIが開くファイル名「名簿.csv」にASCII以外の文字があります。",
          "EUC-JPのCGIでは表せない文字が2文字あります：IBM拡張文字2文字（「髙」など）。", "CGIをUTF-8で作成しますか？"},
         {{"髙橋", 0, 1, "<td class=\"item1\">髙橋</td>", false}}},
        {"an ASCII name", "meibo.csv", B("名前,読み\n髙橋,たかはし\n佐藤,さとう\n"), 1, IDYES,
         {"表せない文字が1文字あります：IBM拡張文字1文字（「髙」など）"}, {}},
        {"a Japanese name, written as chosen", "名簿.csv", B("名前,読み\n佐藤,さとう\n"), 1, IDNO, {"「名簿.csv」"},
         {{"佐藤", 0, -1, "ファイルがありません", false}}},
        {"cancelled", "名簿.csv", B("名前,読み\n髙橋,たかはし\n"), 1, IDCANCEL, {"「名簿.csv」", "1文字"}, {}},
        {"nothing EUC-JP cannot take", "meibo.csv", B("名前,読み\n佐藤,さとう\n"), 1, 0, {}, {}},
        {"row 13 alone, kept in EUC-JP", "meibo.csv", onlyRow13, 1, IDNO,
         {"表せない文字が1文字あります：NEC特殊文字1文字（「㈱」など）。", "それぞれ「?」1文字と表示され"},
         with({{"みどり", 0, 1, "<td class=\"item1\">?みどり社</td>", false}}, kana)},
        {"row 13 alone, in UTF-8", "meibo.csv", onlyRow13, 1, IDYES, {"NEC特殊文字1文字"},
         with({{"みどり", 0, 1, "<td class=\"item1\">㈱みどり社</td>", false}}, kana)},
        {"one of each kind, kept in EUC-JP", "meibo.csv", eachKind, 1, IDNO,
         {"表せない文字が5文字あります：NEC特殊文字2文字（「㈱」など）、NEC選定IBM拡張文字1文字（「纊」など）、"
          "IBM拡張文字1文字（「﨑」など）、外字1文字（「\uE000」など）。"},
         {{"みどり", 0, 1, "<th>名前①</th>", false},
          {"全3巻", 1, 1, "<td class=\"item2\">全3巻の?</td>", false},
          {"書林", 0, 1, "<td class=\"item1\">山?書林</td>", false},
          {"と", 1, 1, "<td class=\"item2\">?と?</td>", false}}},
        {"row 13 through jcode.pl, which carries it", "meibo.csv", onlyRow13, 2, 0, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(data.LoadFromText(CString(c.cards.c_str()), FALSE));
        data.SetFilePath(CString((dir + "/cards.csv").c_str()));
        Prop().m_cgiStrCode = 0;  // the defaults
        Prop().m_cgiJcode = c.jcode;
        Prop().m_cgiCsvFilePath = S(c.server);
        ::unlink((dir + "/search.cgi").c_str());
        ::unlink((dir + "/search.html").c_str());
        const std::size_t asked = host.Questions().size();
        if (c.answer) host.Answer(c.answer);
        const bool written = Generate();
        ASSERT_EQ(host.Questions().size(), asked + (c.answer ? 1 : 0));
        if (!c.answer) {
            EXPECT_TRUE(written);
            EXPECT_TRUE(Has(File("search.cgi"), "EUC-JP"));
            continue;
        }
        const std::string question = U(host.Questions().back().text);
        EXPECT_EQ(host.Questions().back().type, static_cast<UINT>(MB_YESNOCANCEL | MB_ICONQUESTION));
        for (const std::string& part : c.told) EXPECT_TRUE(Has(question, part)) << part << "\n" << question;
        if (c.answer == IDCANCEL) {
            EXPECT_FALSE(written);
            EXPECT_EQ(::access((dir + "/search.cgi").c_str(), F_OK), -1);
            EXPECT_EQ(::access((dir + "/search.html").c_str(), F_OK), -1);
            EXPECT_EQ(Prop().m_cgiStrCode, 0);
            continue;
        }
        ASSERT_TRUE(written);
        const bool utf8 = c.answer == IDYES;
        EXPECT_EQ(Prop().m_cgiStrCode, utf8 ? 1 : 0);
        EXPECT_EQ(Prop().m_cgiJcode, utf8 ? 0 : c.jcode);
        EXPECT_TRUE(Has(File("search.html"), utf8 ? "charset=utf-8" : "charset=Shift_JIS"));
        // The card file as saved, with CR LF, in code page 932 or converted to UTF-8.
        std::string server = utf8 ? cp932::ToUtf8(c.cards) : c.cards;
        for (std::size_t at = 0; (at = server.find('\n', at)) != std::string::npos; at += 2) server.insert(at, "\r");
        Put(dir + "/" + c.server, server);
        // The page's text, and the search word as the browser or the CGI's own link sends it.
        auto page = [&](const char* text) { return utf8 ? std::string(text) : Euc(text); };
        for (const Search& s : c.searches) {
            const std::string word = utf8 ? s.query : s.asLinked ? Euc(s.query) : B(s.query);
            char name[16];
            std::snprintf(name, sizeof name, "data%02d=", s.item);
            const std::string out = Run(name + Q(word.c_str()) + (!utf8 && s.asLinked ? "&_charset_=EUC-JP" : ""));
            SCOPED_TRACE(s.query);
            EXPECT_TRUE(Has(out, utf8 ? "charset=utf-8" : "charset=EUC-JP")) << out;
            if (s.hits >= 0) {
                EXPECT_TRUE(Has(out, page(Hits(s.hits).c_str()))) << out;
            }
            EXPECT_TRUE(Has(out, page(s.shown))) << out;
        }
    }
}

// ---- A visitor's searches, as a browser sends them ----------------------------------------

// The bytes a browser sends for a typed text in the encoding of a form (UTF-8, Shift_JIS or
// EUC-JP), as the encoders of the web's encoding standard make them: code page 932's table, in
// EUC-JP at the first row and cell that holds the character (so an IBM extension goes as its
// NEC-selected twin) and half-width katakana after 0x8E; the JIS forms of the seven look-alikes
// go as the forms code page 932 has.
std::string BrowserBytes(const std::string& utf8, const std::string& charset) {
    if (charset == "UTF-8") return utf8;
    std::string sjis;
    int unmapped = 0;
    cp932::LookAlikes lookAlikes;
    cp932::AppendFromUtf8(sjis, utf8, &unmapped, &lookAlikes);
    EXPECT_EQ(unmapped, 0) << utf8;
    if (charset == "Shift_JIS") return sjis;
    EXPECT_EQ(charset, "EUC-JP");
    static const std::map<char16_t, unsigned> firstJis = [] {
        std::map<char16_t, unsigned> first;
        for (unsigned row = 0x21; row <= 0x7E; ++row)
            for (unsigned cell = 0x21; cell <= 0x7E; ++cell) {
                const unsigned code = JisToSjisCode(static_cast<unsigned char>(row), static_cast<unsigned char>(cell));
                const char16_t u = code ? cp932::DecodeChar(code) : char16_t{0xFFFF};
                if (u != 0xFFFF) first.emplace(u, row << 8 | cell);
            }
        return first;
    }();
    std::string out;
    for (std::size_t i = 0; i < sjis.size();) {
        const auto b = static_cast<unsigned char>(sjis[i]);
        if (b < 0x80 || (b >= 0xA1 && b <= 0xDF)) {
            if (b >= 0x80) out += '\x8E';
            out += sjis[i++];
            continue;
        }
        const unsigned jis = firstJis.at(cp932::DecodeChar(b << 8 | static_cast<unsigned char>(sjis[i + 1])));
        out += static_cast<char>(0x80 | jis >> 8);
        out += static_cast<char>(0x80 | (jis & 0xFF));
        i += 2;
    }
    return out;
}

// application/x-www-form-urlencoded.
std::string FormEncoded(const std::string& bytes) {
    std::string out;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if ((b < 0x80 && std::isalnum(b)) || b == '*' || b == '-' || b == '.' || b == '_') {
            out += c;
        } else if (b == ' ') {
            out += '+';
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", b);
            out += hex;
        }
    }
    return out;
}

// The value of an attribute of a tag; empty when it has none.
std::string Attribute(const std::string& tag, const std::string& name) {
    const std::string key = " " + name + "=\"";
    std::size_t at = tag.find(key);
    if (at == std::string::npos) return std::string();
    at += key.size();
    return tag.substr(at, tag.find('"', at) - at);
}

// A link's address as the browser follows it.
std::string Unescaped(std::string href) {
    for (std::size_t at = 0; (at = href.find("&amp;", at)) != std::string::npos; ++at) href.replace(at, 5, "&");
    return href;
}

struct Submission {
    std::string method, query, body;
};

// What a browser submits from the form page with the texts typed (UTF-8, by field name): every
// control of the form in page order, in the form's accept-charset or else the page's own
// encoding, _charset_ taking the name of the encoding used, a list its first option.
Submission Submit(const std::string& page, const std::map<std::string, std::string>& typed) {
    const std::size_t formAt = page.find("<form");
    const std::string form = page.substr(formAt, page.find('>', formAt) - formAt);
    std::string charset = Attribute(form, "accept-charset");
    if (charset.empty()) {
        const std::size_t at = page.find("charset=") + 8;
        charset = page.substr(at, page.find('"', at) - at);
    }
    for (char& c : charset) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (charset == "SHIFT_JIS") charset = "Shift_JIS";
    std::string pairs;
    auto add = [&](const std::string& name, const std::string& bytes) {
        pairs += (pairs.empty() ? "" : "&") + FormEncoded(name) + "=" + FormEncoded(bytes);
    };
    const std::size_t end = page.find("</form>", formAt);
    for (std::size_t at = page.find('<', formAt + 1); at < end; at = page.find('<', at + 1)) {
        const std::string tag = page.substr(at, page.find('>', at) - at);
        const std::string name = Attribute(tag, "name");
        if (tag.rfind("<input", 0) == 0 && Attribute(tag, "type") == "hidden") {
            add(name, name == "_charset_" ? charset : Attribute(tag, "value"));
        } else if (tag.rfind("<input", 0) == 0 && Attribute(tag, "type") == "text") {
            const auto word = typed.find(name);
            add(name, BrowserBytes(word == typed.end() ? "" : word->second, charset));
        } else if (tag.rfind("<select", 0) == 0) {
            const std::size_t option = page.find("<option", at);
            add(name, Attribute(page.substr(option, page.find('>', option) - option), "value"));
        }
    }
    Submission s;
    s.method = Attribute(form, "method");
    (s.method == "POST" ? s.body : s.query) = pairs;
    return s;
}

// The cards a result page lists, by the numbers of their links to the single card.
std::set<int> Listed(const std::string& page) {
    std::set<int> cards;
    const std::string link = "href=\"search.cgi?no=";
    for (std::size_t at = page.find(link); at != std::string::npos; at = page.find(link, at + 1))
        cards.insert(std::atoi(page.c_str() + at + link.size()));
    return cards;
}

// A visitor's searches through the CGI's own pages, in EUC-JP and in UTF-8: each word typed into
// the form page and sent as the browser sends it (the form's encoding, its fields, its method),
// then again through the result page's link to a card and that card's link back. The card file
// holds every kind of character; the cards each word finds are worked out from the CGI's rules:
// a word matches a value that holds it, half-width katakana count as their full-width forms,
// and in UTF-8 the JIS forms of the seven look-alikes as the code page's forms. In EUC-JP each
// character beyond JIS X 0208 of the card file is one "?" (Jcode carries no more), and a word
// holding such a character finds nothing and the page says why.
class SearchCgiVisitTest : public SearchCgiRunTest {
protected:
    void Visit(bool utf8);
};

void SearchCgiVisitTest::Visit(bool utf8) {
    // Level-2 kanji whose second byte Jcode may take for EUC-JP when it guesses.
    for (const char* kanji : {"邉", "邊", "凜"})
        EXPECT_GE(static_cast<unsigned char>(B(kanji)[1]), 0xA1) << kanji;
    const std::string cards = B("名前,備考\n"
                                "㈱みどり社,全3巻の①\n"  // 0: NEC row 13
                                "みどり書房,No.1\n"       // 1
                                "山﨑書林,") +
                              "\xED\x40" + B("と髙\n"  // 2: IBM, NEC-selected IBM (纊 at ED40), IBM
                                             "髙橋書店,ⅰ巻\n"        // 3: IBM
                                             "ｺﾞｼﾞﾗ堂,ﾊﾟﾝ\n"         // 4: half-width katakana
                                             "ゴジラ社,パン屋\n"     // 5
                                             "渡邉,邊と凜\n"         // 6: level 2, second byte A1 or more
                                             "東京～大阪,A∥B\n"      // 7: look-alikes
                                             "－5度,￠と￡と￢\n"     // 8
                                             "―線,普通\n"            // 9
                                             "A&B<C>,\"\"\"引用\"\" 'x'\"\n"  // 10: HTML's characters
                                             "前田,安全っ\n"         // 11
                                             "№7,前①後\n");         // 12
    ASSERT_TRUE(data.LoadFromText(CString(cards.c_str()), FALSE));
    data.SetFilePath(CString((dir + "/cards.csv").c_str()));
    ASSERT_EQ(data.GetAllCardCount(), 13);
    for (int i = 0; i < 2; ++i) Item(i).m_isCgiSelect = 0;

    const std::set<int> none;
    const struct Row {
        const char* name;  // the word for 名前, and for 備考 (UTF-8)
        const char* note;
        std::set<int> euc;  // the cards found by the EUC-JP CGI
        bool lacking;       // there: a character it lacks
        std::set<int> utf8;
    } rows[] = {
        {"みどり", "", {0, 1}, false, {0, 1}},
        {"㈱", "", none, true, {0}},
        {"㈱みどり社", "", none, true, {0}},
        {"", "①", none, true, {0, 12}},
        {"", "前①後", none, true, {12}},
        {"みどり", "①", none, true, {0}},
        {"№", "", none, true, {12}},
        {"7", "", {12}, false, {12}},
        {"", "前", {12}, false, {12}},
        {"書林", "", {2}, false, {2}},
        {"山﨑", "", none, true, {2}},
        {"", "纊", none, true, {2}},
        {"", "髙", none, true, {2}},
        {"髙橋", "", none, true, {3}},
        {"", "ⅰ", none, true, {3}},
        {"ｺﾞｼﾞﾗ", "", {4, 5}, false, {4, 5}},
        {"ゴジラ", "", {4, 5}, false, {4, 5}},
        {"", "ﾊﾟﾝ", {4, 5}, false, {4, 5}},
        {"邉", "", {6}, false, {6}},
        {"渡邉", "", {6}, false, {6}},
        {"", "邊", {6}, false, {6}},
        {"", "凜", {6}, false, {6}},
        {"東京～大阪", "", {7}, false, {7}},
        {"東京\u301C大阪", "", {7}, false, {7}},
        {"", "∥", {7}, false, {7}},
        {"", "\u2016", {7}, false, {7}},
        {"－5", "", {8}, false, {8}},
        {"\u22125", "", {8}, false, {8}},
        {"", "￠", {8}, false, {8}},
        {"", "\u00A2と\u00A3", {8}, false, {8}},
        {"", "\u00AC", {8}, false, {8}},
        {"―", "", {9}, false, {9}},
        {"\u2014", "", {9}, false, {9}},
        {"&", "", {10}, false, {10}},
        {"<C>", "", {10}, false, {10}},
        {"", "\"引用\" 'x'", {10}, false, {10}},
        {"前田", "安全っ", {11}, false, {11}},
        {"", "No.1", {1}, false, {1}},
        {"zzz", "", none, false, none},
    };
    Prop().m_cgiStrCode = utf8 ? 1 : 0;
    Prop().m_cgiJcode = utf8 ? 0 : 1;
    if (!utf8) host.Answer(IDNO);  // EUC-JP as it is: its lacking characters are one "?" each
    ASSERT_TRUE(Generate());
    std::string server = utf8 ? cp932::ToUtf8(cards) : cards;
    for (std::size_t at = 0; (at = server.find('\n', at)) != std::string::npos; at += 2) server.insert(at, "\r");
    Put(dir + "/cards-server.csv", server);
    const std::string formPage = File("search.html");
    auto text = [&](const char* utf8Text) { return utf8 ? std::string(utf8Text) : Euc(utf8Text); };
    const std::string why = text("検索語に、このCGIでは表せない文字があります。");
    const std::string back = "\">" + text("戻る") + "</a>";
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.name) + "|" + row.note);
        const std::set<int>& expected = utf8 ? row.utf8 : row.euc;
        const Submission sent = Submit(formPage, {{"data00", row.name}, {"data01", row.note}});
        const std::string list = Run(sent.query, "", sent.body);
        EXPECT_EQ(Listed(list), expected) << list;
        EXPECT_EQ(Has(list, why), !utf8 && row.lacking) << list;
        if (Listed(list).empty()) continue;
        // The result page's link to a card, and that card's link back to the list.
        const std::size_t to = list.find("href=\"search.cgi?no=") + 6;
        const std::string card = Run(Unescaped(list.substr(to, list.find('"', to) - to)).substr(11));
        const std::size_t backAt = card.find(back);
        ASSERT_NE(backAt, std::string::npos) << card;
        const std::size_t from = card.rfind("href=\"", backAt) + 6;
        EXPECT_EQ(Listed(Run(Unescaped(card.substr(from, backAt - from)).substr(11))), expected);
    }
}

TEST_F(SearchCgiVisitTest, EveryWordFindsTheCardsItsRulesGiveInEucJp) { Visit(false); }

TEST_F(SearchCgiVisitTest, EveryWordFindsTheCardsItsRulesGiveInUtf8) { Visit(true); }

// What EUC-JP lacks of an item name or a title is counted by the question with the values, and
// "no" writes both files with one "?" for each such character; a title alone is asked about as
// well. A character of a text the question does not tell of is never written as "?": neither
// file is written then.
TEST_F(SearchCgiRunTest, NamesAndTitlesEucJpLacksAreAskedAboutAndWrittenAsOneMarkEach) {
    const struct {
        const char* what;
        const char* header;
        const char* title;
        const char* css;
        int answer;          // to the question; 0: none is asked
        const char* told;    // part of the question, or of the refusal
        bool written;
    } cases[] = {
        {"an item name and the result title", "書名①髙,備考", "髙橋書店 在庫検索", "", IDNO,
         "表せない文字が2文字あります：IBM拡張文字2文字（「髙」など）。", true},
        {"the result title alone", "書名,備考", "髙橋書店 在庫検索", "", IDNO,
         "表せない文字が1文字あります：IBM拡張文字1文字（「髙」など）。", true},
        {"a style sheet's address", "書名,備考", "", "髙.css", 0, "出力する文字コードにない文字があるため、書き込みませんでした（1文字）", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Load((std::string(c.header) + "\nみどり,1\n").c_str());
        Prop().m_cgiStrCode = 0;
        Prop().m_cgiJcode = 1;
        Prop().m_cgiTitle = S(c.title);
        Prop().m_cgiCss = S(c.css);
        ::unlink((dir + "/search.cgi").c_str());
        ::unlink((dir + "/search.html").c_str());
        const std::size_t asked = host.Questions().size();
        host.Answer(c.answer ? c.answer : IDOK);
        EXPECT_EQ(Generate(), c.written);
        ASSERT_EQ(host.Questions().size(), asked + 1);
        const std::string question = U(host.Questions().back().text);
        EXPECT_TRUE(Has(question, c.told)) << question;
        EXPECT_EQ(host.Questions().back().type, c.answer ? static_cast<UINT>(MB_YESNOCANCEL | MB_ICONQUESTION)
                                                         : static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
        if (!c.written) {
            EXPECT_EQ(::access((dir + "/search.cgi").c_str(), F_OK), -1);
            EXPECT_EQ(::access((dir + "/search.html").c_str(), F_OK), -1);
            continue;
        }
        // The name as the generator writes EUC-JP (NEC row 13 kept), and the same in the form page.
        const std::string name = std::string(c.header).find("髙") != std::string::npos ? "書名①?" : "書名";
        const std::string cgi = File("search.cgi");
        EXPECT_TRUE(Has(cgi, "@itemname = (\"" + Euc(name.c_str()) + "\",")) << cgi.substr(0, 1500);
        EXPECT_TRUE(Has(cgi, "$cgititle = '?" + Euc("橋書店 在庫検索") + "';"));
        EXPECT_TRUE(Has(File("search.html"), "<td class=\"item\">" + B(name.c_str()) + "</td>"));
        Put(dir + "/cards-server.csv", B((std::string(c.header) + "\r\nみどり,1\r\n").c_str()));
        const std::string out = Run("data00=" + Q(Euc("みどり").c_str()) + "&_charset_=EUC-JP");
        EXPECT_TRUE(Has(out, "<h1>?" + Euc("橋書店 在庫検索") + "</h1>")) << out;
        EXPECT_TRUE(Has(out, "<th>" + Euc(name.c_str()) + "</th>")) << out;
        EXPECT_TRUE(Has(out, Euc("該当データ：1件"))) << out;
    }
}

// Every two-byte character of code page 932, one card per lead byte. Jcode's Shift_JIS is
// JIS X 0208 alone: NEC row 13 (lead 87, 83 characters), the NEC-selected IBM extensions (ED and
// EE, 374), the user-defined area (F0-F9, 1,880) and the IBM extensions (FA-FC, 388) have no
// EUC-JP code there. Kept in EUC-JP, each of them shows as one "?" and every other character as
// itself.
TEST_F(SearchCgiRunTest, EveryCharacterJcodeLacksIsCountedByKindAndShownAsOneMark) {
    std::string cards = "c\n";
    std::vector<std::string> shown;
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
        if (lead >= 0xA0 && lead <= 0xDF) continue;
        std::string value, mark;
        for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F || cp932::DecodeChar(lead << 8 | trail) == 0xFFFF) continue;
            const std::string c{static_cast<char>(lead), static_cast<char>(trail)};
            value += c;
            mark += (lead == 0x87 || lead == 0xED || lead == 0xEE || lead >= 0xF0) ? std::string("?") : c;
        }
        if (value.empty()) continue;
        cards += value + "\n";
        shown.push_back(mark);
    }
    ASSERT_TRUE(data.LoadFromText(CString(cards.c_str()), FALSE));
    data.SetFilePath(CString((dir + "/cards.csv").c_str()));
    Prop().m_cgiStrCode = 0;
    Prop().m_cgiJcode = 1;
    host.Answer(IDNO);
    ASSERT_TRUE(Generate());
    ASSERT_FALSE(host.Questions().empty());
    const std::string question = U(host.Questions().back().text);
    EXPECT_TRUE(Has(question, "表せない文字が2725文字あります：NEC特殊文字83文字（「①」など）、NEC選定IBM拡張文字374文字（「纊」など）、"
                              "IBM拡張文字388文字（「ⅰ」など）、外字1880文字（「\uE000」など）。"))
        << question;

    for (std::size_t at = 0; (at = cards.find('\n', at)) != std::string::npos; at += 2) cards.insert(at, "\r");
    Put(dir + "/cards-server.csv", cards);
    const std::string out = Run("");
    EXPECT_TRUE(Has(out, Euc("該当データ：") + std::to_string(shown.size()))) << out;
    for (const std::string& mark : shown) {
        std::string euc;
        SjisToEucJpBuf(mark, euc);
        EXPECT_TRUE(Has(out, "<td class=\"item1\">" + euc + "</td>")) << U(CString(mark.c_str()));
    }
}

TEST_F(SearchCgiRunTest, EveryVariantCompiles) {
    for (int card = 0; card < 2; ++card)
        for (int jcode = 0; jcode < 3; ++jcode)
            for (int code = 0; code < 2; ++code)
                for (int pass = 0; pass < 2; ++pass) {
                    Prop().m_cgiCardTempFile = card ? "card.html" : "";
                    Prop().m_cgiJcode = jcode;
                    Prop().m_cgiStrCode = code;
                    Prop().m_cgiPassword = pass ? MakePasswordVerifier("pw", 10) : CString();
                    ASSERT_TRUE(SearchCgiGenerator(data).WritePerlCgi());
                    const std::string out = Run("", "", "");
                    const std::string check = [&] {
                        std::string r;
                        if (FILE* p = ::popen(("cd '" + dir + "' && perl -c search.cgi 2>&1").c_str(), "r")) {
                            char buf[512];
                            std::size_t n;
                            while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.append(buf, n);
                            ::pclose(p);
                        }
                        return r;
                    }();
                    EXPECT_EQ(check, "search.cgi syntax OK\n") << card << jcode << code << pass;
                    (void)out;
                }
}

TEST_F(SearchCgiRunTest, ThreeHundredItemsOfLongNamesCompile) {
    std::string header, card;
    for (int i = 0; i < 300; ++i) {
        std::string name(250, 'a' + i % 26);
        name += std::to_string(i + 10000);
        header += (i ? "," : "") + name.substr(0, 255);
        card += (i ? "," : "") + std::to_string(i);
    }
    Load((header + "\n" + card + "\n").c_str());
    ASSERT_EQ(data.GetItemCount(), 300);
    ASSERT_TRUE(Generate());
    std::string check;
    if (FILE* p = ::popen(("cd '" + dir + "' && perl -c search.cgi 2>&1").c_str(), "r")) {
        char buf[512];
        check.assign(buf, std::fread(buf, 1, sizeof buf, p));
        ::pclose(p);
    }
    EXPECT_EQ(check, "search.cgi syntax OK\n");
}

TEST_F(SearchCgiRunTest, HostileTextsStayText) {
    const char* payload = "a\"b'c\\@{[ `touch canary` ]}${\\ `touch canary`}%s%%QUELT_REPLACE_FNAME%%表\\";
    Load("x,y\n1,2\n");
    data.m_header.SetValue(0, S(payload));
    Prop().m_cgiTitle = S(payload);
    Prop().m_cgiListMes = S("'; `touch canary`; '\\");
    Prop().m_htmlParamTitle = S(payload);
    Prop().m_htmlParamUrl = S("http://e/'.`touch canary`.'");
    Prop().m_cgiCss = S("\"><script>x</script>");
    Item(1).m_htmlLinkName = S("p\"q@{[`touch canary`]}%s");
    Prop().m_cgiCsvFilePath = "cards-server.csv";
    ASSERT_TRUE(Generate());
    Put(dir + "/cards-server.csv", "h\n\"<script>alert(1)</script>\",\"\"\"><img src=x onerror=1>\"\n");
    const std::string out = Run("data00=%22%3E%3Cscript%3E&data01=" + Q("(a+)+$"));
    EXPECT_FALSE(Has(out, "<script>")) << out;
    EXPECT_TRUE(Has(out, "&quot;&gt;&lt;script&gt;")) << out;
    EXPECT_EQ(::access((dir + "/canary").c_str(), F_OK), -1);
    const std::string all = Run("");
    EXPECT_TRUE(Has(all, "&lt;script&gt;alert(1)&lt;/script&gt;")) << all;
    EXPECT_TRUE(Has(all, "&quot;&gt;&lt;img src=x onerror=1&gt;"));
    EXPECT_TRUE(Has(all, "<th>a&quot;b&#39;c\\@{[ `touch canary` ]}${\\ `touch canary`}%s%%QUELT_REPLACE_FNAME%%表\\</th>")) << all;
    EXPECT_TRUE(Has(all, "href=\"&quot;&gt;&lt;script&gt;x&lt;/script&gt;\""));
    EXPECT_EQ(::access((dir + "/canary").c_str(), F_OK), -1);

    // An interpreter line with a line end is refused before anything is written.
    ::unlink((dir + "/search.cgi").c_str());
    ::unlink((dir + "/search.html").c_str());
    Prop().m_perlPath = "/usr/bin/perl\nsystem('touch canary');";
    host.Answer(IDOK);
    EXPECT_FALSE(Generate());
    EXPECT_EQ(::access((dir + "/search.cgi").c_str(), F_OK), -1);
    EXPECT_EQ(::access((dir + "/search.html").c_str(), F_OK), -1);
}

TEST_F(SearchCgiRunTest, SettingsTextsWithLineEndsOrNulCompileAndStayText) {
    for (const std::string& odd : {std::string("T1\r\n'x"), std::string("T2\n\\\r"), std::string("T3\0;", 4)}) {
        const CString text{std::string_view(odd)};
        Prop().m_cgiTitle = text;
        Prop().m_cgiListMes = text;
        Prop().m_cgiCss = text;
        Prop().m_cgiReturn = text;
        Prop().m_htmlParamTitle = text;
        Prop().m_htmlParamStr = text;
        Prop().m_cgiHtmlTitle = text;
        ASSERT_TRUE(Generate()) << odd;
        std::string check;
        if (FILE* p = ::popen(("cd '" + dir + "' && perl -c search.cgi 2>&1").c_str(), "r")) {
            char buf[512];
            check.assign(buf, std::fread(buf, 1, sizeof buf, p));
            ::pclose(p);
        }
        EXPECT_EQ(check, "search.cgi syntax OK\n") << odd;
        // The whole page, the title's first line in it, and the search still answering.
        const std::string out = Run("data00=" + Q("りんご"));
        EXPECT_TRUE(Has(out, Hits(1))) << out;
        EXPECT_TRUE(Has(out, odd.substr(0, 2))) << out;
        EXPECT_TRUE(Has(out, "</html>")) << out;
        EXPECT_TRUE(Has(File("search.html"), odd.substr(0, 2))) << odd;
    }
}

TEST_F(SearchCgiRunTest, PasswordCookieFlow) {
    Prop().m_cgiPassword = "Zebra-Secret-42";  // clear, as an older settings file holds it
    Prop().m_cgiFile = "cgi/search.cgi";
    Prop().m_cgiCsvFilePath = "../cards-server.csv";
    ::mkdir((dir + "/cgi").c_str(), 0700);
    ASSERT_TRUE(Generate());
    const std::string cgi = File("cgi/search.cgi");
    EXPECT_FALSE(Has(cgi, "Zebra"));
    EXPECT_TRUE(Has(cgi, "$passverifier = 'pbkdf2-sha256$"));
    auto run = [&](const std::string& query, const std::string& env = "", const std::string& body = "") {
        const std::string saved = dir;
        dir += "/cgi";
        const std::string out = Run(query, env, body);
        dir = saved;
        return out;
    };
    EXPECT_TRUE(Has(run("data00=a"), "<form method=\"POST\" action=\"search.cgi\" class=\"passform\">"));
    EXPECT_TRUE(Has(run("", "", "pass=wrong"), "パスワードが違います"));
    std::string out = run("", "HTTPS=on", "pass=Zebra-Secret-42");
    EXPECT_TRUE(Has(out, "Location: ../search.html\n")) << out;
    EXPECT_TRUE(Has(out, "; HttpOnly; SameSite=Lax; Secure\n")) << out;
    out = run("", "", "pass=Zebra-Secret-42");
    EXPECT_FALSE(Has(out, "Secure"));
    const std::size_t at = out.find("VELDA_KEY_MOSH=");
    ASSERT_NE(at, std::string::npos) << out;
    const std::string cookie = out.substr(at, out.find(';', at) - at);
    const std::string env = "HTTP_COOKIE='" + cookie + "'";
    EXPECT_TRUE(Has(run("", env), "Location: ../search.html")) << cookie;
    EXPECT_TRUE(Has(run("data00=" + Q("りんご"), env), Hits(1)));

    std::string tampered = cookie;
    tampered.back() = tampered.back() == '0' ? '1' : '0';
    EXPECT_TRUE(Has(run("data00=a", "HTTP_COOKIE='" + tampered + "'"), "パスワードの入力"));
    // A correctly signed cookie that has expired.
    const std::size_t secretAt = cgi.find("$passsecret = '") + 15;
    const std::string secret = cgi.substr(secretAt, 64);
    std::string sig;
    if (FILE* p = ::popen(("perl -MDigest::SHA=hmac_sha256_hex -e 'print hmac_sha256_hex(\"100\", pack(\"H*\", \"" + secret + "\"))'").c_str(), "r")) {
        char buf[128];
        sig.assign(buf, std::fread(buf, 1, sizeof buf, p));
        ::pclose(p);
    }
    ASSERT_EQ(sig.size(), 64u);
    EXPECT_TRUE(Has(run("data00=a", "HTTP_COOKIE='VELDA_KEY_MOSH=100." + sig + "'"), "パスワードの入力"));
}

TEST_F(SearchCgiRunTest, TheTemplateVariantFillsTheServersTemplates) {
    Prop().m_cgiCardTempFile = "card.html";
    Prop().m_cgiListTempFile = "list.html";
    ASSERT_TRUE(Generate());
    std::string out = Run("data00=" + Q("りんご"));
    EXPECT_TRUE(Has(out, "テンプレートファイルがありません")) << out;
    Put(dir + "/list.html", "<html><body>\n%%TABLE%%\n<p>end</p>\n");
    Put(dir + "/card.html", "<p>%%ITEM1%%|%%ITEM4%%|%%ITEM9%%</p>\n<a href=\"%%RETURL%%\">back</a>\n");
    out = Run("data00=" + Q("りんご"));
    EXPECT_TRUE(Has(out, "<html><body>\n<div>")) << out;
    EXPECT_TRUE(Has(out, Hits(1) + "</p>\n<p>end</p>\n"));
    out = Run("no=2&data00=" + Q("青"));
    EXPECT_TRUE(Has(out, "<p>キャベツ &quot;青&quot;|javascript:alert(1)|</p>\n<a href=\"search.cgi?data00=%E9%9D%92&amp;_charset_=utf-8\">back</a>")) << out;
    ::unlink((dir + "/cards-server.csv").c_str());
    EXPECT_TRUE(Has(Run("data00=a"), "CSVファイルがありません"));
}

}  // namespace
