/*
 * Fetches a text file from the server named in the profile and decodes it into code page 932 text
 * with LF line ends. It then picks the line starting with the product word and a comma, splits
 * fields by comma and parses the date field. CheckForNewVersion chains these steps and compares
 * the result with the program file's modification time. Download must succeed before
 * FindProductLine or GetField have anything to read, since both work on the stored text and line.
 */
#include "VersionInfo.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Codec932.h"
#include "File.h"
#include "Folders.h"
#include "HostServices.h"
#include "HttpConnection.h"
#include "HttpFile.h"
#include "InternetException.h"
#include "InternetSession.h"
#include "InternetUrl.h"
#include "JisEucCodec.h"
#include "ProfileStore.h"
#include "TextEncoding.h"

namespace {

constexpr const char* kAgent = "Mozilla/4.0*";

// An unset value yields an empty address, which makes both URL builders return empty.
CString ServerAddress() { return TrimAddress(GetProfileStore().GetProfileString("System", "VersionServer", "")); }

bool IsCp932(const std::string& bytes) {
    int unmapped = 0;
    // The count of bytes that could not be mapped decides; zero means the whole body is valid code
    // page 932.
    cp932::ToUtf16(bytes, &unmapped);
    return unmapped == 0;
}

// The body as code page 932 text, by the encoding it is written in; false for a body that is
// binary or in none of the Japanese encodings.
bool DecodeBody(const std::string& body, CString& text) {
    // A NUL byte marks the body as binary.
    if (body.find('\0') != std::string::npos) return false;
    const int detected = DetectJapaneseEncodingBuf(body.c_str());
    // JIS is seven-bit, so it passes for UTF-8 as well: its escapes decide first.
    if (detected != ENCODING_JIS && IsValidUtf8Buf(body.c_str())) {
        text = Utf8ToAnsiStr(body);
        return true;
    }
    std::string sjis;
    int lost = 0;
    switch (detected) {
        case ENCODING_JIS: {
            CJisShiftState state;
            JisToSjisBuf(body, sjis, state, &lost);
            break;
        }
        case ENCODING_EUCJP:
            EucJpToSjisBuf(body, sjis, &lost);
            break;
        // With neither JIS nor EUC-JP detected, the body is kept as is when it maps completely.
        // Otherwise it is tried as EUC-JP, and the result must map completely too, or it counts as
        // lost.
        default:
            if (IsCp932(body)) {
                sjis = body;
            } else {
                EucJpToSjisBuf(body, sjis, &lost);
                if (!IsCp932(sjis)) lost = 1;
            }
            break;
    }
    // Any character lost in conversion fails the whole body rather than yielding partial text.
    if (lost != 0) return false;
    text = CString(sjis.data(), static_cast<int>(sjis.size()));
    return true;
}

// The decimal value at the start of a text, 0 when it does not begin with digits; held at
// 100000, beyond any year, month or day taken.
int LeadingNumber(const CString& part) {
    int value = 0;
    // The clamp at each step keeps long digit runs from overflowing: "99999999" ends at 100000,
    // "12x" gives 12, "x1" gives 0.
    for (int i = 0; i < part.GetLength() && part[i] >= '0' && part[i] <= '9'; ++i)
        value = std::min(value * 10 + (part[i] - '0'), 100000);
    return value;
}

}  // namespace

CString CVersionInfo::VersionFileUrl() {
    const CString server = ServerAddress();
    // With no server, the empty address is returned as is, never a bare path.
    return server.IsEmpty() ? server : server + "/soft/verup.txt";
}

CString CVersionInfo::ProductPageUrl() {
    const CString server = ServerAddress();
    return server.IsEmpty() ? server : server + "/soft/quelt.htm";
}

BOOL CVersionInfo::Download() {
    // Results of an earlier call are cleared first, so every failure leaves the text empty and the
    // cancel flag reflects only this call.
    m_strText.Empty();
    m_bCancelled = FALSE;
    const CString url = VersionFileUrl();
    if (url.IsEmpty()) return FALSE;  // no server yet: nothing to ask
    DWORD service = 0;
    CString server, object;
    INTERNET_PORT port = 0;
    if (!AfxParseURL(url, service, server, object, port)) {
        AfxMessageBox(url + SJ("の解析に失敗しました"), MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    CWaitCursor wait;
    std::string body;
    try {
        CInternetSession session(kAgent);
        auto connection = session.GetHttpConnection(server, port);
        // The reload flag bypasses cached copies; https requests also get the secure flag.
        DWORD flags = INTERNET_FLAG_RELOAD;
        if (service == AFX_INET_SERVICE_HTTPS) flags |= INTERNET_FLAG_SECURE;
        auto file = connection->OpenRequest(CHttpConnection::HTTP_VERB_GET, object, flags);
        file->AddRequestHeaders("Accept: text/*\r\nUser-Agent: Mozilla/4.0*\r\n",
                                HTTP_ADDREQ_FLAG_ADD_IF_NEW);
        file->SendRequest();
        DWORD status = 0;
        file->QueryInfoStatusCode(status);
        // Any status of 300 or above, redirects included, ends the download with no message here.
        if (status >= HTTP_STATUS_AMBIGUOUS) return FALSE;
        char chunk[8192];
        // Reading continues until Read returns 0.
        for (UINT n; (n = file->Read(chunk, sizeof chunk)) > 0;) body.append(chunk, n);
    } catch (const CInternetException& e) {
        // Only a cancelled operation sets the flag; other internet errors leave it FALSE, so the
        // caller still reports them.
        m_bCancelled = e.m_dwError == ERROR_INTERNET_OPERATION_CANCELLED;
        return FALSE;
    }
    CString text;
    if (!DecodeBody(body, text)) return FALSE;
    // Removing CR leaves LF as the only line end, which is all the line search splits on.
    text.Remove('\r');
    m_strText = text;
    return TRUE;
}

BOOL CVersionInfo::FindProductLine(LPCTSTR product) {
    m_strLine.Empty();
    if (!Download()) return FALSE;
    // A null product becomes an empty word, which matches any line that starts with a comma.
    const CString word(product ? product : "");
    const int length = m_strText.GetLength();
    for (int start = 0; start < length;) {
        int end = m_strText.Find('\n', start);
        if (end < 0) end = length;
        const CString line = m_strText.Mid(start, end - start);
        // The comma must follow the word directly, so the word "abc" does not match the line
        // "abcd,1".
        if (line.GetLength() > word.GetLength() && line.Left(word.GetLength()) == word &&
            line[word.GetLength()] == ',') {
            m_strLine = line;
            return TRUE;
        }
        // For a last line without LF, end equals length, so start passes length and the loop ends.
        start = end + 1;
    }
    return FALSE;
}

CString CVersionInfo::GetField(int n) const {
    // For the line "abc,x,y,z": field 2 skips two commas and stops at the third, giving "y". Field
    // 3 finds no further comma and takes the rest, "z". Field 4 runs out of commas and gives
    // empty.
    int start = 0;
    for (int i = 0; i < n; ++i) {
        const int comma = m_strLine.Find(',', start);
        if (comma < 0) return CString();
        start = comma + 1;
    }
    const int end = m_strLine.Find(',', start);
    return end < 0 ? m_strLine.Mid(start) : m_strLine.Mid(start, end - start);
}

BOOL CVersionInfo::ParseReleaseDate(const CString& text, CTime& date) {
    const int first = text.Find('/');
    const int last = text.ReverseFind('/');
    // At least two distinct slashes are needed. Any text between the first and last slash, further
    // slashes included, supplies the month.
    if (first < 0 || first == last) return FALSE;
    const int year = LeadingNumber(text.Left(first));
    const int month = LeadingNumber(text.Mid(first + 1, last - first - 1));
    const int day = LeadingNumber(text.Mid(last + 1));
    // The 100000 clamp from LeadingNumber always lands above 9999 and is refused here.
    if (year < 2001 || year > 9999 || month < 1 || month > 12 || day < 1) return FALSE;
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // A year divisible by 100 but not by 400 is not a leap year, so February 29 of such a year is
    // refused.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (day > days[month - 1] + (month == 2 && leap ? 1 : 0)) return FALSE;
    const CTime at(year, month, day, 0, 0, 0);
    if (at.GetTime() == -1) return FALSE;
    date = at;
    return TRUE;
}

BOOL CVersionInfo::GetReleaseDate(CTime& date) const { return ParseReleaseDate(GetField(2), date); }

CVersionInfo::Result CVersionInfo::CheckForNewVersion(LPCTSTR product) {
    CTime release;
    CString program;
    CFileStatus status;
    // The steps run in order and stop at the first failure: download and line search, date field,
    // program path, file status.
    if (!FindProductLine(product) || !GetReleaseDate(release) || !GetModuleFileName(program) ||
        !CFile::GetStatus(program, status)) {
        // The user who cancelled the download knows why nothing came.
        if (m_bCancelled) return kFailed;
        AfxMessageBox(SJ("バージョンアップ情報の取得に失敗しました"), MB_OK | MB_ICONEXCLAMATION);
        return kFailed;
    }
    // The release counts from 00:00, so a program file modified on the release day itself counts
    // as not newer, as does an equal time.
    return CTime(status.m_mtime) < release ? kNewer : kNotNewer;
}
