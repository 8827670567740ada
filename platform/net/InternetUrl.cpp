/*
 * Parses addresses with libcurl's URL functions, trims server addresses typed into settings, and
 * tells a loopback host from its text with inet_pton. AfxParseURL screens the raw text first, then
 * reads each part through Part, which copies libcurl's string and frees it.
 */
#include "InternetUrl.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Lets the unique_ptr free the parsed handle on every return path of AfxParseURL.
struct UrlDeleter {
    void operator()(CURLU* u) const { curl_url_cleanup(u); }
};

// One part of a parsed address, or "" when it has none.
std::string Part(CURLU* url, CURLUPart what, unsigned flags = 0) {
    char* text = nullptr;
    if (curl_url_get(url, what, &text, flags) != CURLUE_OK || !text) return std::string();
    std::string out(text);
    curl_free(text);
    return out;
}

bool PrintableAscii(const char* s) {
    // Any control byte, space, DEL or byte above 0x7F fails, so an address with a blank or raw
    // non-ASCII text is refused before parsing.
    for (; *s; ++s)
        if (static_cast<unsigned char>(*s) <= 0x20 || static_cast<unsigned char>(*s) >= 0x7F)
            return false;
    return true;
}

}  // namespace

BOOL AfxParseURL(LPCTSTR pstrURL, DWORD& dwServiceType, CString& strServer, CString& strObject,
                 INTERNET_PORT& nPort) {
    if (!pstrURL || !*pstrURL || !PrintableAscii(pstrURL)) return FALSE;
    std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
    if (!url || curl_url_set(url.get(), CURLUPART_URL, pstrURL, 0) != CURLUE_OK) return FALSE;
    const std::string scheme = Part(url.get(), CURLUPART_SCHEME);
    const std::string host = Part(url.get(), CURLUPART_HOST);
    if ((scheme != "http" && scheme != "https") || host.empty()) return FALSE;
    if (!Part(url.get(), CURLUPART_USER).empty() || !Part(url.get(), CURLUPART_PASSWORD).empty())
        return FALSE;
    const std::string port = Part(url.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
    const long number = std::strtol(port.c_str(), nullptr, 10);
    if (number <= 0 || number > 65535) return FALSE;
    std::string object = Part(url.get(), CURLUPART_PATH);
    if (object.empty()) object.push_back('/');
    const std::string query = Part(url.get(), CURLUPART_QUERY);
    if (!query.empty()) object += "?" + query;
    dwServiceType = scheme == "https" ? AFX_INET_SERVICE_HTTPS : AFX_INET_SERVICE_HTTP;
    strServer = CString(host.c_str());
    strObject = CString(object.c_str());
    nPort = static_cast<INTERNET_PORT>(number);
    return TRUE;
}

CString TrimAddress(const CString& address) {
    CString text = address;
    // Slashes and blanks in any order at the end ("h/ /"), so that the result is both trimmed
    // and without a final '/'.
    text.TrimRight(" \t\n\v\f\r/");
    text.TrimLeft();
    return text;
}

BOOL IsLoopbackServer(const CString& server) {
    std::string host = server.ToStdString();
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    if (host == "localhost") return TRUE;
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127 ? TRUE : FALSE;
    in6_addr v6{};
    if (inet_pton(AF_INET6, host.c_str(), &v6) == 1)
        return IN6_IS_ADDR_LOOPBACK(&v6) ? TRUE : FALSE;
    return FALSE;
}
