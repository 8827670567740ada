/*
 * Wraps an OpenSSL digest context kept behind Impl, so the header needs no OpenSSL types. The
 * context is set up for MD5 at construction and again after each digest.
 */
#include "Md5Context.h"

#include <openssl/evp.h>

#include <new>

struct Md5Context::Impl {
    EVP_MD_CTX* ctx = nullptr;
    ~Impl() { EVP_MD_CTX_free(ctx); }
};

namespace {
void Start(EVP_MD_CTX* ctx) {
    if (!EVP_DigestInit_ex(ctx, EVP_md5(), nullptr)) throw std::bad_alloc();
}
}  // namespace

// m_impl exists before the context is allocated, so if Start throws, the destruction of that
// member frees the context.
Md5Context::Md5Context() : m_impl(std::make_unique<Impl>()) {
    m_impl->ctx = EVP_MD_CTX_new();
    if (!m_impl->ctx) throw std::bad_alloc();
    Start(m_impl->ctx);
}

Md5Context::~Md5Context() = default;

void Md5Context::Update(const void* data, std::size_t count) {
    // A zero count adds nothing, so data may then be null.
    if (count > 0) EVP_DigestUpdate(m_impl->ctx, data, count);
}

CString Md5Context::HexDigest() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(m_impl->ctx, digest, &length);
    // Initialized again at once, so the next Update begins a new digest.
    Start(m_impl->ctx);
    static const char kHex[] = "0123456789abcdef";
    CString hex;
    // High nibble first, two digits per byte.
    for (unsigned int i = 0; i < length; ++i) {
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 0x0F];
    }
    return hex;
}

CString Md5Context::HexDigestOf(const CString& text) {
    Md5Context md5;
    md5.Update(text.GetString(), static_cast<std::size_t>(text.GetLength()));
    return md5.HexDigest();
}
