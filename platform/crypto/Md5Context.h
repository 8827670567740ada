#pragma once
// Md5Context: the MD5 digest (RFC 1321) of bytes given in pieces.
#include <cstddef>
#include <memory>

#include "CString.h"

class Md5Context {
public:
    Md5Context();
    ~Md5Context();
    Md5Context(const Md5Context&) = delete;
    Md5Context& operator=(const Md5Context&) = delete;

    void Update(const void* data, std::size_t count);
    // The digest of every byte given so far as 32 lower-case hexadecimal digits; the context
    // then starts over.
    CString HexDigest();

    // The digest of a text's bytes (no terminating zero).
    static CString HexDigestOf(const CString& text);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
