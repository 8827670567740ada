/*
 * Builds and checks PBKDF2-HMAC-SHA256 verifiers through OpenSSL. MakePasswordVerifier draws a
 * salt, derives 32 bytes and writes the text. CheckPasswordVerifier first requires
 * IsPasswordVerifier's form, then takes the iterations and salt back out. It then compares a fresh
 * derivation with the stored hash. Two atomic test switches, for the iteration count and the
 * random source, are read on every call.
 */
#include "PasswordVerifier.h"

#include <openssl/evp.h>
#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char* kPrefix = "pbkdf2-sha256$";
// 0 means no override.
std::atomic<int> g_testIterations{0};
std::atomic<bool> g_testFixedRandom{false};

// Secure random bytes, or the same made-up bytes every call where a test asked for them.
bool RandomBytes(unsigned char* out, int count) {
    // A repeatable pattern lets fuzz runs take the same course; otherwise RAND_bytes, which
    // returns 1 only on success.
    if (g_testFixedRandom.load()) {
        for (int i = 0; i < count; ++i) out[i] = static_cast<unsigned char>(i * 37 + 11);
        return true;
    }
    return RAND_bytes(out, count) == 1;
}

std::string Hex(const unsigned char* bytes, std::size_t count) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 0x0F];
    }
    return out;
}

bool IsHex(const std::string& s, std::size_t length) {
    // Only lower-case digits pass, the same set Hex writes.
    if (s.size() != length) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace

int PasswordVerifierIterations() {
    const int n = g_testIterations.load();
    return n > 0 ? n : kPasswordVerifierIterations;
}

void platform_testing::SetPasswordVerifierIterations(int n) { g_testIterations = n; }

void platform_testing::SetFixedRandomBytes(bool fixed) { g_testFixedRandom = fixed; }

CString MakePasswordVerifier(const CString& password, int iterations) {
    unsigned char salt[16];
    unsigned char hash[32];
    // An iteration count below 1 or a failed salt gives an empty text, never a verifier.
    if (iterations < 1 || !RandomBytes(salt, sizeof salt)) return CString();
    if (PKCS5_PBKDF2_HMAC(password.GetString(), password.GetLength(), salt, sizeof salt,
                          iterations, EVP_sha256(), sizeof hash, hash) != 1)
        return CString();
    // Example: 200000 iterations give "pbkdf2-sha256$200000$", then 32 salt digits, "$" and 64
    // hash digits.
    const std::string text = kPrefix + std::to_string(iterations) + "$" + Hex(salt, sizeof salt) +
                             "$" + Hex(hash, sizeof hash);
    return CString(text.c_str());
}

BOOL IsPasswordVerifier(const CString& text) {
    const std::string s = text.ToStdString();
    const std::string prefix(kPrefix);
    if (s.compare(0, prefix.size(), prefix) != 0) return FALSE;
    const std::size_t first = s.find('$', prefix.size());
    // The iteration field must be 1 to 9 decimal digits, which keeps std::stoi in
    // CheckPasswordVerifier within int. A field of zeros passes the form, but
    // CheckPasswordVerifier refuses it.
    if (first == std::string::npos || first == prefix.size() || first - prefix.size() > 9)
        return FALSE;
    for (std::size_t i = prefix.size(); i < first; ++i)
        if (s[i] < '0' || s[i] > '9') return FALSE;
    const std::size_t second = s.find('$', first + 1);
    if (second == std::string::npos) return FALSE;
    return IsHex(s.substr(first + 1, second - first - 1), 32) && IsHex(s.substr(second + 1), 64)
               ? TRUE
               : FALSE;
}

// count bytes become 2 * count digits.
CString MakeRandomHex(int count) {
    if (count < 1) return CString();
    std::vector<unsigned char> bytes(static_cast<std::size_t>(count));
    if (!RandomBytes(bytes.data(), count)) return CString();
    return CString(Hex(bytes.data(), bytes.size()).c_str());
}

BOOL CheckPasswordVerifier(const CString& verifier, const CString& password) {
    if (!IsPasswordVerifier(verifier)) return FALSE;
    const std::string s = verifier.ToStdString();
    // Both finds succeed because IsPasswordVerifier has accepted the same text.
    const std::size_t first = s.find('$', std::strlen(kPrefix));
    const std::size_t second = s.find('$', first + 1);
    const int iterations = std::stoi(s.substr(std::strlen(kPrefix), first - std::strlen(kPrefix)));
    unsigned char salt[16];
    unsigned char expected[32];
    unsigned char hash[32];
    // Two digits per byte; the form check guarantees exactly 32 and 64 digits, filling salt and
    // expected whole.
    auto unhex = [](const std::string& text, unsigned char* out) {
        for (std::size_t i = 0; i + 1 < text.size(); i += 2)
            out[i / 2] = static_cast<unsigned char>(std::stoi(text.substr(i, 2), nullptr, 16));
    };
    unhex(s.substr(first + 1, second - first - 1), salt);
    unhex(s.substr(second + 1), expected);
    if (iterations < 1 || PKCS5_PBKDF2_HMAC(password.GetString(), password.GetLength(), salt, sizeof salt,
                                            iterations, EVP_sha256(), sizeof hash, hash) != 1)
        return FALSE;
    // CRYPTO_memcmp takes the same time wherever the bytes first differ.
    return CRYPTO_memcmp(hash, expected, sizeof hash) == 0 ? TRUE : FALSE;
}
