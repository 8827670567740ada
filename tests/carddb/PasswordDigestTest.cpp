/*
 * Tests the text digest used for passwords: fixed output for a known text, an empty digest for an
 * empty password, the text cut at its first zero byte, even and bounded lengths over random texts,
 * the 2,047-byte limit, and the comparison of two digests. Each check calls TextDigest or
 * PasswordDigest directly and needs no fixture or prior state.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "PasswordDigest.h"

namespace {

TEST(PasswordDigest, KnownDigests) {
    EXPECT_EQ(TextDigest("abc"), "7014DC147C794482514BC390E9C5FAE7BB68");
    EXPECT_EQ(PasswordDigest("abc"), "7014DC147C794482514BC390E9C5FAE7BB68");
    // An empty password gives an empty digest, not the digest of zero bytes.
    EXPECT_TRUE(PasswordDigest("").IsEmpty());
    // Only the bytes before the first zero byte count.
    EXPECT_EQ(TextDigest(CString(std::string("abc\0xyz", 7))), TextDigest("abc"));
    EXPECT_TRUE(TextDigest(CString(std::string("\0abc", 4))).IsEmpty());
}

TEST(PasswordDigest, DigestsAreEvenAndShortOverRandomTexts) {
    std::mt19937 random(7);
    for (int round = 0; round < 2000; ++round) {
        // The first 1000 rounds draw 1 to 8 bytes and the rest up to 600, so texts both under and
        // over 200 bytes are covered; each byte is 1 to 255, so no zero byte cuts a text short.
        const int n = 1 + static_cast<int>(random() % (round < 1000 ? 8 : 600));
        std::string text;
        for (int i = 0; i < n; ++i) text += static_cast<char>(1 + random() % 255);
        const CString digest = TextDigest(CString(text));
        ASSERT_EQ(digest.GetLength() % 2, 0) << text;
        ASSERT_GT(digest.GetLength(), 0);
        ASSERT_LE(digest.GetLength(), 200);
        ASSERT_EQ(digest.SpanIncluding("0123456789ABCDE"), digest);
        ASSERT_EQ(TextDigest(CString(text)), digest);  // a function of the text alone
    }
}

TEST(PasswordDigest, LongTextsCountBeyondTheFirst200BytesAndStopAt2047) {
    // In a text longer than 200 bytes the later bytes still count.
    std::string a(300, 'a');
    std::string b = a;
    b[299] = 'b';
    EXPECT_NE(TextDigest(CString(a)), TextDigest(CString(b)));
    // Texts over 2,047 bytes are digested by their first 2,047.
    std::string longer(5000, 'x');
    longer[100] = 'y';
    // Byte 100 differs from the rest, so this only holds if all of the first 2,047 bytes count and
    // nothing after them does.
    EXPECT_EQ(TextDigest(CString(longer)), TextDigest(CString(longer.substr(0, 2047))));
}

TEST(PasswordDigest, ComparisonOfDigests) {
    const CString d = PasswordDigest("secret");
    EXPECT_TRUE(DigestsEqual(d, PasswordDigest("secret")));
    EXPECT_FALSE(DigestsEqual(d, PasswordDigest("secreT")));
    // Dropping the last two characters must not compare equal, so a prefix of a digest does not
    // match it.
    EXPECT_FALSE(DigestsEqual(d, d.Left(d.GetLength() - 2)));
    EXPECT_FALSE(DigestsEqual(d, ""));
    EXPECT_TRUE(DigestsEqual("", ""));
}

}  // namespace
