// The clipboard's text for a paste: look-alikes replaced in Unicode text, the plain text
// otherwise, the clipboard itself unchanged.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>

#include "Clipboard.h"
#include "Codec932.h"
#include "CodePageFit.h"
#include "DialogTestSupport.h"
#include "UnicodeClipboard.h"

namespace {

TEST(UnicodeClipboardTest, LookAlikesReplaced) {
    struct Case {
        const char16_t* clipboard;
        const char* expectedUtf8;
        int replaced;
    } cases[] = {
        {u"A\u2013B", "A-B", 1},               // en dash: hyphen-minus
        {u"\u301C", "～", 1},                  // wave dash: full-width tilde
        {u"1\u22122", "1－2", 1},              // minus sign: full-width hyphen-minus
        {u"\u00B7\u2022", "･･", 1},            // dots: half-width katakana middle dot
        {u"plain 日本", "plain 日本", 0},       // nothing to replace: the plain text
    };
    for (const Case& c : cases) {
        PutUnicode(c.clipboard);
        CUnicodeClipboard reader;
        EXPECT_EQ(c.replaced, reader.ReadUnicodeText());
        CUnicodeClipboard again;
        EXPECT_EQ(c.expectedUtf8, CStringToUtf8(again.GetText()));
        // The same again: the clipboard was left as it was.
        CUnicodeClipboard third;
        EXPECT_EQ(c.expectedUtf8, CStringToUtf8(third.GetText()));
        EXPECT_EQ(QString::fromUtf16(c.clipboard), QGuiApplication::clipboard()->text());
    }
}

TEST(UnicodeClipboardTest, EmptyClipboardGivesEmptyText) {
    QGuiApplication::clipboard()->clear();
    CUnicodeClipboard reader;
    EXPECT_EQ(0, reader.ReadUnicodeText());
    EXPECT_TRUE(reader.GetText().IsEmpty());
}

TEST(UnicodeClipboardTest, EveryTableEntry) {
    std::u16string all = u"\u2011\u2012\u2013\u2043\uFE63\u2212\u2014\u301C\u3030\u22EF\u00B7\u2022\u2219\u22C5";
    EXPECT_EQ(14, cp932::ReplaceLookAlikes(all));
    EXPECT_EQ(u"-----\uFF0D\u2015\uFF5E\uFF5E\u2026\uFF65\uFF65\uFF65\uFF65", all);
}

}  // namespace
