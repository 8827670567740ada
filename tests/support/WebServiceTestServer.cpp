/*
 * Answers the loopback server's requests as a web file service. Handle first hands out any reply a
 * test queued for the path, then sends POSTs either to Command, for the form-encoded command
 * script, or to Transfer, for multipart uploads. Command checks the account's salted pass and the
 * date against the server's clock shifted by m_skew, gives out file ids, and stores a fresh key,
 * date and file id per mail. Transfer accepts one upload that matches that stored record and then
 * clears the key, so each transfer needs a command before it. m_mutex guards all the shared maps,
 * and Answer renders the XML replies in the chosen encoding.
 */
#include "WebServiceTestServer.h"

#include <openssl/evp.h>

#include <cstdlib>
#include <cstring>
#include <random>

#include "Clock.h"
#include "Codec932.h"
#include "HxmlDocument.h"
#include "JisEucCodec.h"

namespace {

using Reply = LoopbackHttpServer::Reply;

// Lowercase hex of the MD5 digest, two characters per byte with the high nibble first: a byte 0xA5
// gives "a5", and a 16-byte digest gives 32 characters.
std::string Md5Hex(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 0x0F];
    }
    return hex;
}

// A non-hex character gives -1, so FormFields leaves a malformed escape as it stands.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Local time in the same form ParseDate reads, so dates the service sends and dates the client
// signs with compare as plain text in Transfer.
std::string FormatDate(std::time_t t) {
    std::tm tm{};
    ::localtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y/%m/%d %H:%M:%S", &tm);
    return text;
}

// A date of the form the client signs with; -1 when it is not one.
std::time_t ParseDate(const std::string& text) {
    std::tm tm{};
    const char* end = ::strptime(text.c_str(), "%Y/%m/%d %H:%M:%S", &tm);
    // Trailing characters after the date make it invalid, not just truncated.
    if (!end || *end) return -1;
    // Letting mktime decide daylight saving keeps the round trip with FormatDate, which works in
    // local time.
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

// Only &, < and > are escaped, which is enough because the texts go only into element content.
std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += c;
        }
    }
    return out;
}

// Sixteen hex digits, each taken from the low four bits of one random_device draw.
std::string RandomKey() {
    static const char kHex[] = "0123456789abcdef";
    std::random_device random;
    std::string key;
    for (int i = 0; i < 16; ++i) key += kHex[random() & 0x0F];
    return key;
}

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

}  // namespace

const std::string& WebServiceTestServer::Separator() {
    static const std::string line = "\n------------VGHWW-DQELANUZ-bmdddyyenuaiq5ukzrcrn94pwcbu"
                                    "--------------\n";
    return line;
}

WebServiceTestServer::WebServiceTestServer(LoopbackHttpServer::Scheme scheme)
    : m_http(std::make_unique<LoopbackHttpServer>(
          [this](const LoopbackHttpServer::Request& r) { return Handle(r); }, scheme)) {}

// The loopback server goes first because its handler refers back to this object's maps and mutex.
WebServiceTestServer::~WebServiceTestServer() { m_http.reset(); }

void WebServiceTestServer::AddAccount(const std::string& mail, const std::string& password) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Command later hashes this stored MD5 together with the date and the salt.
    m_passwords[mail] = Md5Hex(password);
}

void WebServiceTestServer::Script(const std::string& path, Reply reply) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Replies queue per path and are used in the order added, one per request.
    m_scripted[path].push_back(std::move(reply));
}

std::vector<WebServiceTestServer::Upload> WebServiceTestServer::Uploads() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_uploads;
}

std::string WebServiceTestServer::Date() const {
    return FormatDate(platform_clock::Now() + m_skew);
}

// Splits on '&' and takes the key up to the first '='. Only the value is decoded, '+' to a space
// and %XX to a byte: "a=1+2&b=%41" gives a="1 2" and b="A". A pair without '=' becomes a key with
// an empty value, and an empty body gives an empty map.
std::map<std::string, std::string> WebServiceTestServer::FormFields(const std::string& body) {
    std::map<std::string, std::string> fields;
    std::size_t pos = 0;
    while (!body.empty() && pos <= body.size()) {
        std::size_t end = body.find('&', pos);
        if (end == std::string::npos) end = body.size();
        const std::string pair = body.substr(pos, end - pos);
        const std::size_t eq = pair.find('=');
        std::string value;
        const std::string raw = eq == std::string::npos ? "" : pair.substr(eq + 1);
        for (std::size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '+') {
                value += ' ';
            } else if (raw[i] == '%' && i + 2 < raw.size() && HexValue(raw[i + 1]) >= 0 &&
                       HexValue(raw[i + 2]) >= 0) {
                value += static_cast<char>(HexValue(raw[i + 1]) * 16 + HexValue(raw[i + 2]));
                i += 2;
            } else {
                value += raw[i];
            }
        }
        fields[pair.substr(0, eq)] = value;
        // When end is the body's size, pos becomes size + 1 and the loop stops; a trailing '&'
        // adds an empty key first.
        pos = end + 1;
    }
    return fields;
}

Reply WebServiceTestServer::Handle(const LoopbackHttpServer::Request& request) {
    const std::string path = request.target;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Scripted replies are served before the method check, so even a non-POST request gets
        // one.
        auto scripted = m_scripted.find(path);
        if (scripted != m_scripted.end() && !scripted->second.empty()) {
            Reply reply = std::move(scripted->second.front());
            scripted->second.pop_front();
            return reply;
        }
    }
    if (request.method != "POST") return Reply{405, {}, "POST only"};
    if (path == "/quelt/wfsfile.php") return Command(FormFields(request.body));
    if (path == "/wfsupload" || path == "/wfsupdate") return Transfer(request);
    return Reply{404, {}, "not found"};
}

Reply WebServiceTestServer::Answer(
    const std::vector<std::pair<std::string, std::string>>& elements) const {
    std::string xml = "<wfs>\n";
    for (const auto& [name, text] : elements)
        xml += "<" + name + ">" + Escape(text) + "</" + name + ">\n";
    xml += "</wfs>\n";
    // UTF-8 is converted from code page 932 and EUC-JP from Shift_JIS; ShiftJis sends the built
    // bytes with no declaration.
    switch (answers) {
        case Encoding::Utf8:
            return Reply{200, {"Content-Type: text/xml; charset=UTF-8"},
                         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" +
                             CStringToUtf8(CString(std::string_view(xml)))};
        case Encoding::EucJp: {
            std::string euc;
            SjisToEucJpBuf(xml, euc);
            return Reply{200, {"Content-Type: text/xml; charset=EUC-JP"},
                         "<?xml version=\"1.0\" encoding=\"EUC-JP\"?>\n" + euc};
        }
        case Encoding::ShiftJis:
            break;
    }
    return Reply{200, {"Content-Type: text/xml"}, xml};
}

Reply WebServiceTestServer::Command(const std::map<std::string, std::string>& fields) {
    auto field = [&](const char* name) {
        const auto it = fields.find(name);
        return it == fields.end() ? std::string() : it->second;
    };
    // Missing fields read as empty strings.
    const std::string mode = field("mode"), mail = field("mail"), date = field("date");
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto account = m_passwords.find(mail);
    // The expected pass is the MD5 hex of the stored password MD5, the date text and the salt. An
    // unknown mail also gives error 1, and this check comes before the date check.
    if (account == m_passwords.end() ||
        field("pass") != Md5Hex(account->second + date + "Tq9-bXe"))
        return Answer({{"error", "1"}, {"errormes", CStringFromUtf8("アカウントが違います").ToStdString()}});
    const std::time_t signedAt = ParseDate(date);
    // The date must parse and lie within 600 s of the skewed clock in either direction: with a
    // skew of 700 and a client using its own clock, the answer is error 2.
    if (signedAt < 0 || std::labs(static_cast<long>(platform_clock::Now() + m_skew - signedAt)) > 600)
        return Answer({{"error", "2"}, {"errormes", CStringFromUtf8("時刻が合っていません").ToStdString()}});
    std::string fileid = field("fileid");
    if (mode == "saveas") {
        char id[16];
        // Ids run "wfs0001", "wfs0002", and so on, per server; past 9999 they simply widen.
        std::snprintf(id, sizeof id, "wfs%04d", m_nextId++);
        fileid = id;
        m_owners[fileid] = mail;
    } else if (mode == "save") {
        const auto owner = m_owners.find(fileid);
        // "save" is allowed only for a file id that this same mail got from "saveas".
        if (owner == m_owners.end() || owner->second != mail)
            return Answer({{"error", "4"}, {"errormes", CStringFromUtf8("ファイルがありません").ToStdString()}});
    } else {
        return Answer({{"error", "3"}});  // no errormes
    }
    // Each accepted command replaces the mail's record, so only the latest key and date can
    // authorize a transfer.
    Signed& s = m_signed[mail];
    s.key = RandomKey();
    s.date = FormatDate(platform_clock::Now() + m_skew);
    s.fileid = fileid;
    std::vector<std::pair<std::string, std::string>> elements = {{"date", s.date}, {"key", s.key}};
    if (mode == "saveas" && !saveasMessage.empty()) elements.emplace_back("message", saveasMessage);
    elements.emplace_back("title", field("title"));
    elements.emplace_back("fileid", fileid);
    return Answer(elements);
}

Reply WebServiceTestServer::Transfer(const LoopbackHttpServer::Request& request) {
    const auto types = request.Values("Content-Type");
    const std::string type = types.empty() ? std::string() : types[0];
    // The boundary parameter is found case-insensitively but copied from the original text,
    // keeping its case. Everything after "boundary=", including any later parameters, becomes the
    // delimiter.
    const std::size_t at = Lower(type).find("boundary=");
    if (at == std::string::npos) return Reply{400, {}, "no boundary"};
    const std::string delimiter = "--" + type.substr(at + 9);
    Upload upload;
    upload.path = request.target;
    const std::string& body = request.body;
    // Each part lies between "--boundary\r\n" and "\r\n--boundary"; the last ends with "--".
    std::size_t pos = body.find(delimiter);
    while (pos != std::string::npos) {
        pos += delimiter.size();
        if (body.compare(pos, 2, "--") == 0) break;
        if (body.compare(pos, 2, "\r\n") != 0) return Reply{400, {}, "bad part"};
        pos += 2;
        const std::size_t headEnd = body.find("\r\n\r\n", pos);
        const std::size_t next = body.find("\r\n" + delimiter, pos);
        // A part's headers must end before the next delimiter; otherwise the request is rejected.
        if (headEnd == std::string::npos || next == std::string::npos || headEnd > next)
            return Reply{400, {}, "bad part"};
        const std::string head = body.substr(pos, headEnd - pos);
        const std::string content = body.substr(headEnd + 4, next - headEnd - 4);
        const std::size_t nameAt = head.find("name=\"");
        const std::string name = nameAt == std::string::npos
                                     ? std::string()
                                     : head.substr(nameAt + 6, head.find('"', nameAt + 6) - nameAt - 6);
        const std::size_t fileAt = head.find("filename=\"");
        // Only a part named "file" that carries a filename is the file; any other part goes into
        // fields, and a later part with the same name overwrites an earlier one.
        if (name == "file" && fileAt != std::string::npos) {
            upload.filename = head.substr(fileAt + 10, head.find('"', fileAt + 10) - fileAt - 10);
            upload.file = content;
        } else {
            upload.fields[name] = content;
        }
        // This lands on the next delimiter, which the loop's first step then skips.
        pos = next + 2;
    }
    // The bundle: the settings XML, the card file and the settings file.
    for (std::size_t start = 0;;) {
        // With no separator the whole file is one part, and an empty file gives one empty part.
        const std::size_t sep = upload.file.find(Separator(), start);
        if (sep == std::string::npos) {
            upload.parts.push_back(upload.file.substr(start));
            break;
        }
        upload.parts.push_back(upload.file.substr(start, sep - start));
        start = sep + Separator().size();
    }
    if (!upload.parts.empty()) {
        CHXMLDocument doc;
        doc.LoadFromText(CString(std::string_view(upload.parts[0])));
        // xmlRoot stays empty when the first part has no root element.
        if (const CHXMLElement* root = doc.GetDocumentElement())
            upload.xmlRoot = root->GetNodeName().ToStdString();
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // The upload is recorded before authentication, so Uploads also lists rejected transfers.
    m_uploads.push_back(upload);
    const std::string mail = upload.fields["mail"];
    const auto s = m_signed.find(mail);
    // The key, date and file id must all equal the last command answer for the mail named in the
    // fields.
    if (s == m_signed.end() || s->second.key.empty() || upload.fields["key"] != s->second.key ||
        upload.fields["date"] != s->second.date || upload.fields["fileid"] != s->second.fileid)
        return Reply{200, {}, "3\n" + CStringFromUtf8("認証に失敗しました").ToStdString()};
    s->second.key.clear();  // a key serves one transfer
    // An authenticated bundle still needs a "queltcgi" root and at least two parts; the key is
    // already spent at this point.
    if (upload.xmlRoot != "queltcgi" || upload.parts.size() < 2)
        return Reply{200, {}, "5\n" + CStringFromUtf8("ファイルの形式が違います").ToStdString()};
    return Reply{200, {}, transferReply};
}
