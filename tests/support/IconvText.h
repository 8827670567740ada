#pragma once
// Test texts in encodings the program does not write, converted by the system's iconv.
#include <iconv.h>

#include <string>

// The text converted from UTF-8 to the encoding named (empty when iconv does not know it).
inline std::string ConvertFromUtf8(const std::string& text, const char* to) {
    const iconv_t cd = iconv_open(to, "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string();
    std::string out(text.size() * 5 + 16, '\0');
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size(), outLeft = out.size();
    char* o = out.data();
    iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv(cd, nullptr, nullptr, &o, &outLeft);
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}
