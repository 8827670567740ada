// The body of an HTML item turned into a card value.
#include <gtest/gtest.h>

#include "HtmlBodyText.h"
#include "TextSupport.h"

namespace {

// Every line break (LF, CRLF or a lone CR) becomes one space, except inside pre, textarea, xmp or
// listing, matched in any case, where it becomes &#10;. A comment, a longer tag name such as
// prefix, or a stray end tag opens nothing. An unclosed pre keeps references to the end.
TEST(HtmlBodyText, LineBreaksBecomeBlanksOrReferencesInPreformattedText) {
    const struct {
        const char* html;
        const char* value;
    } cases[] = {
        {"a\nb", "a b"},
        {"a\r\nb\rc", "a b c"},
        {"<p>a</p>\n<p>b</p>", "<p>a</p> <p>b</p>"},
        {"<pre>x\ny\r\n</pre>z\n", "<pre>x&#10;y&#10;</pre>z "},
        {"<PRE class=\"c\">1\n<b>2\n</b>3</PRE>\n", "<PRE class=\"c\">1&#10;<b>2&#10;</b>3</PRE> "},
        {"<textarea>a\nb</textarea><xmp>c\nd</xmp><listing>e\nf</listing>",
         "<textarea>a&#10;b</textarea><xmp>c&#10;d</xmp><listing>e&#10;f</listing>"},
        {"<pre>a<pre>b\n</pre>c\n</pre>d\n", "<pre>a<pre>b&#10;</pre>c&#10;</pre>d "},
        {"<a\nhref=\"x\">l</a>", "<a href=\"x\">l</a>"},
        {"<!-- <pre> -->a\nb", "<!-- <pre> -->a b"},
        {"<prefix>a\nb</prefix>", "<prefix>a b</prefix>"},
        {"</pre>a\nb", "</pre>a b"},
        {"<pre>unclosed\n", "<pre>unclosed&#10;"},
    };
    for (const auto& c : cases) EXPECT_EQ(htmlbody::FlattenLineBreaks(c.html), c.value) << c.html;
}

// Characters the code page can hold stay as text. Others become one decimal reference each, even
// beyond 16 bits (😀 becomes a single &#128512;). Existing entities and markup pass through
// unchanged.
TEST(HtmlBodyText, CharactersOutsideTheCodePageBecomeReferences) {
    // The break at the end becomes a space here too, so this also goes through FlattenLineBreaks.
    EXPECT_EQ(U(htmlbody::ToCardValue("漢字～ｶﾅ\n")), "漢字～ｶﾅ ");
    // Accented Latin, Hangul, an emoji (beyond 16 bits) and U+301C, which is not U+FF5E.
    EXPECT_EQ(htmlbody::ToCardValue("é한😀〜"), "&#233;&#54620;&#128512;&#12316;");
    EXPECT_EQ(htmlbody::ToCardValue("a&amp;<b>"), "a&amp;<b>");
}

}  // namespace
