// Text made to fit code page 932: the characters it cannot hold, counted and named as the codec
// counts them.
#include <gtest/gtest.h>

#include "CodePageFit.h"
#include "Codec932.h"

namespace {

TEST(CodePageFit, CountsAndNamesWhatCodePage932CannotHold) {
    const struct {
        std::u16string text;
        int count;
        const char* named;
    } cases[] = {
        {u"日本語 abc ～ ･ ―", 0, ""},                          // all held
        {u"caf\u00E9 \u00FC \U0001F600", 3, "U+00E9、U+00FC、U+1F600"},  // a pair is one character
        {u"\u301C", 1, "U+301C"},                             // the wave dash itself is not held
        {u"\xD800x\xDC00", 2, "U+D800、U+DC00"},               // lone halves of a pair
        {u"\u00E0\u00E1\u00E2\u00E3\u00E4\u00E5\u00E6", 7, "U+00E0、U+00E1、U+00E2、U+00E3、U+00E4 ほか"},
    };
    for (const auto& c : cases) {
        const cp932::Unstorable lost = cp932::FindUnstorable(c.text);
        int unmapped = 0;
        cp932::FromUtf16(c.text, &unmapped);
        EXPECT_EQ(lost.count, c.count) << c.named;
        EXPECT_EQ(lost.count, unmapped) << c.named;  // the codec's own count
        EXPECT_EQ(CStringToUtf8(cp932::NameUnstorable(lost)), c.named);
    }
}

}  // namespace
