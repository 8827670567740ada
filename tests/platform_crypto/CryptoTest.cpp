// MD5 against the test suite of RFC 1321, and the form of password verifiers.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Md5Context.h"
#include "PasswordVerifier.h"

namespace {

// The digests are compared as lowercase hex strings.
TEST(Md5Context, TheSuiteOfRfc1321) {
    const struct {
        const char* text;
        const char* digest;
    } suite[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"1234567890123456789012345678901234567890123456789012345678901234567890123456789"
         "0",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : suite) EXPECT_EQ(Md5Context::HexDigestOf(c.text), c.digest) << c.text;

    // Pieces give the digest of the whole; the context then starts over.
    Md5Context md5;
    // Feeding the text in two pieces must match the one-shot digest of "message digest" above.
    md5.Update("message ", 8);
    md5.Update("digest", 6);
    // HexDigest finishes the sum and starts the context over, so the next Update hashes "abc"
    // alone.
    EXPECT_EQ(md5.HexDigest(), "f96b697d7cb7938d525a2f31aaf161d0");
    md5.Update("abc", 3);
    EXPECT_EQ(md5.HexDigest(), "900150983cd24fb0d6963f7d28e17f72");
    // A text's bytes as they are: code page 932 (表 = 0x95 0x5C) and a zero byte.
    EXPECT_EQ(Md5Context::HexDigestOf(CString("\x95\x5C\0a", 4)), "5a91cbcef76365a74e815d39a628aa06");
}

TEST(PasswordVerifier, ANewSaltEachTimeAndAFormNoClearPasswordHas) {
    // Two verifiers for the same password must differ, because each draws its own salt.
    const CString a = MakePasswordVerifier("secret", 1000);
    const CString b = MakePasswordVerifier("secret", 1000);
    EXPECT_NE(a, b);
    for (const CString& v : {a, b}) {
        EXPECT_TRUE(IsPasswordVerifier(v)) << v.GetString();
        EXPECT_EQ(v.Left(19), "pbkdf2-sha256$1000$");
        // The layout is the 19-character prefix, 32 hex characters of salt, a "$", and 64 hex
        // characters of key: 116 characters in all.
        EXPECT_EQ(v.GetLength(), 19 + 32 + 1 + 64);
        EXPECT_EQ(v.Find("secret"), -1);
    }
    // These are refused: an empty text, clear text, a bare prefix, a non-numeric count, and hex
    // fields of the wrong length.
    for (const char* text : {"", "secret", "pbkdf2-sha256$", "pbkdf2-sha256$x$00$00",
                             "pbkdf2-sha256$1000$0123456789abcdef0123456789abcdef$00"})
        EXPECT_FALSE(IsPasswordVerifier(text)) << text;
}

TEST(PasswordVerifier, ChecksOnlyItsOwnPasswordAndRandomHexIsFresh) {
    const CString v = MakePasswordVerifier("secret", 50);
    EXPECT_TRUE(CheckPasswordVerifier(v, "secret"));
    // Case, a trailing space and a missing letter each fail.
    for (const char* wrong : {"", "Secret", "secret ", "secre"}) EXPECT_FALSE(CheckPasswordVerifier(v, wrong)) << wrong;
    EXPECT_FALSE(CheckPasswordVerifier("secret", "secret"));  // a clear text is no verifier
    // MakeRandomHex(n) gives two hex characters per byte, so 32 gives 64 characters and 0 gives an
    // empty string.
    const CString a = MakeRandomHex(32);
    EXPECT_EQ(a.GetLength(), 64);
    EXPECT_NE(a, MakeRandomHex(32));
    EXPECT_EQ(MakeRandomHex(0), "");
}

}  // namespace
