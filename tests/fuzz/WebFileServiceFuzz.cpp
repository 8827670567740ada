// The web file service's client (NetFileService) over the answers of its two servers, through the
// fake HTTP file; the "net:" names; the address parser of the internet classes (AfxParseURL).
//
// Input: a mode byte.
// Modes 0 and 1, an upload ("saveas") or an update ("save"): a flags byte (bit 0: the command
// answer is built from fields, else taken as it is; bit 1: the user answers No to the answer's
// message; bit 2: the transfer fails on the way; bit 3: the transfer host answers with status
// 404; bit 4: a transfer host of its own), the mail, the password and the "net:" name (each up to a
// zero byte), the command answer (built: a byte of the elements present, date, key, message,
// title, fileid, file, error, errormes, and one text up to a zero byte for each present one; as
// it is: up to a zero byte), then the transfer answer.
// Mode 2, names: a name (up to a zero byte), then the file id and the title of a "net:" name to
// build (up to a zero byte, and the rest). Mode 3, an address: the rest.
//
// Promises: the command goes out with its fields in the protocol's order, signed with the date
// that goes with it; a failure always says why; a built answer's texts reach the date, key,
// message, title and file id as the protocol says; the transfer takes the command answer's key
// and date and the file id that the command left (an update: the one it sent); the transfer
// answer reads as its code line and message say (a refusal without a message naming its code),
// an empty one being no acknowledgement. A name
// gives back the id and title it was built of. A parsed address names an http or https server,
// a port and an object path, and parsed again as the requests write it gives the same parts.
#include <cstdlib>
#include <ctime>
#include <map>

#include "Codec932.h"
#include "FuzzHttp.h"
#include "FuzzSupport.h"
#include "HxmlDocument.h"
#include "InternetUrl.h"
#include "Mbcs.h"
#include "Md5Context.h"
#include "NetFileService.h"
#include "NetNames.h"

namespace {

constexpr const char* kSite = "https://wfs.example.com";
constexpr const char* kTransferHost = "https://up.example.com";

// A form body's fields, in order, decoded; a body that is not canonically encoded fails.
std::vector<std::pair<std::string, std::string>> FormFields(const std::string& body) {
    std::vector<std::pair<std::string, std::string>> fields;
    if (body.empty()) return fields;
    for (std::size_t pos = 0; pos <= body.size();) {
        std::size_t end = body.find('&', pos);
        if (end == std::string::npos) end = body.size();
        const std::string pair = body.substr(pos, end - pos);
        const std::size_t eq = pair.find('=');
        FUZZ_CHECK(eq != std::string::npos, "a form field without '=': " + pair);
        std::string value;
        for (std::size_t i = eq + 1; i < pair.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(pair[i]);
            if (c == '+') {
                value += ' ';
            } else if (c == '%') {
                const std::string hex = pair.substr(i + 1, 2);
                FUZZ_CHECK(hex.size() == 2 && std::isxdigit(static_cast<unsigned char>(hex[0])) &&
                               std::isxdigit(static_cast<unsigned char>(hex[1])) &&
                               !std::islower(static_cast<unsigned char>(hex[0])) &&
                               !std::islower(static_cast<unsigned char>(hex[1])),
                           "a percent escape that is not two upper-case digits");
                const int byte = std::stoi(hex, nullptr, 16);
                FUZZ_CHECK(!std::isalnum(byte) && byte != '_' && byte != '.' && byte != '-' && byte != ' ',
                           "a byte escaped that is sent as it is");
                value += static_cast<char>(byte);
                i += 2;
            } else {
                FUZZ_CHECK(std::isalnum(c) || c == '_' || c == '.' || c == '-', "a byte sent unescaped");
                value += static_cast<char>(c);
            }
        }
        fields.emplace_back(pair.substr(0, eq), value);
        pos = end + 1;
    }
    return fields;
}

// A multipart body's fields by name in order, the file part included ("file").
std::vector<std::pair<std::string, std::string>> MultipartFields(const quelt_fuzz::HttpExchange& x) {
    std::string boundary;
    for (const std::string& h : x.headers) {
        const std::size_t at = h.find("boundary=");
        if (at != std::string::npos) boundary = h.substr(at + 9);
    }
    FUZZ_CHECK(!boundary.empty(), "a multipart transfer without a boundary");
    const std::string mark = "--" + boundary + "\r\n";
    std::vector<std::pair<std::string, std::string>> fields;
    std::size_t pos = 0;
    while (x.body.compare(pos, mark.size(), mark) == 0) {
        const std::size_t head = x.body.find("\r\n\r\n", pos);
        FUZZ_CHECK(head != std::string::npos, "a part without its head");
        const std::string headText = x.body.substr(pos + mark.size(), head - pos - mark.size());
        const std::size_t name = headText.find("name=\"");
        FUZZ_CHECK(name != std::string::npos, "a part without a name");
        const std::size_t nameEnd = headText.find('"', name + 6);
        const std::size_t next = x.body.find("\r\n--" + boundary, head + 4);
        FUZZ_CHECK(next != std::string::npos, "a part that never ends");
        fields.emplace_back(headText.substr(name + 6, nameEnd - name - 6), x.body.substr(head + 4, next - head - 4));
        pos = next + 2;
    }
    FUZZ_CHECK(x.body.compare(pos, std::string::npos, "--" + boundary + "--\r\n\r\n") == 0, "a multipart body's end");
    return fields;
}

std::vector<std::string> Names(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::vector<std::string> names;
    for (const auto& f : fields) names.push_back(f.first);
    return names;
}

std::string Field(const std::vector<std::pair<std::string, std::string>>& fields, const std::string& name) {
    for (const auto& f : fields)
        if (f.first == name) return f.second;
    return std::string();
}

// Text safe inside an element: printable ASCII without markup characters.
std::string ElementText(std::string_view bytes) {
    std::string text;
    for (const char b : bytes) {
        char c = static_cast<char>(0x21 + static_cast<unsigned char>(b) % 94);
        if (c == '<' || c == '>' || c == '&') c = 'x';
        text += c;
    }
    return text;
}

// What a transfer answer says, by the protocol's rule: the code line and the message, trailing
// white space off both; an answer of white space alone is no acknowledgement (code -1).
void ExpectedTransfer(const std::string& answer, int& code, std::string& message) {
    if (quelt_fuzz::TrimLeft932(quelt_fuzz::TrimRight932(answer)).empty()) {
        code = -1;
        message.clear();
        return;
    }
    const std::size_t lf = quelt_fuzz::FindChar932(answer, '\n');
    const std::string codeText = lf == std::string::npos ? std::string() : quelt_fuzz::TrimRight932(answer.substr(0, lf));
    message = quelt_fuzz::TrimRight932(lf == std::string::npos ? answer : answer.substr(lf + 1));
    code = std::atoi(codeText.c_str());
}

std::string SigningDate() {
    const std::time_t now = 1700000000;  // the fuzz runs' clock
    std::tm local{};
    ::localtime_r(&now, &local);
    char date[32];
    std::strftime(date, sizeof date, "%Y/%m/%d %H:%M:%S", &local);
    return date;
}

void FuzzService(quelt_fuzz::Input& in, bool update) {
    const unsigned flags = in.Byte();
    const CString mail(in.Part()), password(in.Part()), name(in.Part());
    std::string answer;
    // The elements of a built answer, and what the service must make of them.
    static const char* const kElements[] = {"date", "key", "message", "title", "fileid", "file", "error", "errormes"};
    std::map<std::string, std::string> given;
    if (flags & 1) {
        const unsigned present = in.Byte();
        answer = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<wfs>";
        for (int e = 0; e < 8; ++e) {
            if (!(present & (1u << e))) continue;
            given[kElements[e]] = ElementText(in.Part());
            answer += std::string("<") + kElements[e] + ">" + given[kElements[e]] + "</" + kElements[e] + ">";
        }
        answer += "</wfs>\n";
    } else {
        answer = std::string(in.Part());
    }
    const std::string transferAnswer(in.Rest());
    quelt_fuzz::HttpReply transferReply{(flags & 4) != 0, (flags & 8) ? 404u : 200u, transferAnswer};
    quelt_fuzz::SetHttpReplies({{false, 200, answer}, transferReply});
    quelt_fuzz::Host().SetAnswers(std::string_view((flags & 2) ? "\x01" : "\x00", 1));

    const std::string file = "name,note\r\nA,1\r\n";
    const std::string path = quelt_fuzz::WriteWorkFile("cards.qcsv", file);
    NetFileService service(kSite, (flags & 16) ? kTransferHost : "");
    service.SetAccount(mail, password);
    service.SetFromNetPath(name);
    const CString titleBefore = service.GetTitle(), idBefore = service.GetFileId();
    const BOOL ok = update ? service.Update(CString(path)) : service.Upload(CString(path));
    if (!ok) FUZZ_CHECK(!service.GetErrorMessage().IsEmpty(), "a failure without a message");

    // The command: its fields in order, the pass signed with the date sent.
    const auto& exchanges = quelt_fuzz::HttpExchanges();
    FUZZ_CHECK(!exchanges.empty() && exchanges[0].post, "no command sent");
    FUZZ_CHECK(exchanges[0].url == std::string(kSite) + ":443/quelt/wfsfile.php", "the command went to " + exchanges[0].url);
    const auto command = FormFields(exchanges[0].body);
    const std::vector<std::string> commandNames = update
        ? std::vector<std::string>{"mode", "mail", "pass", "date", "title", "fileid"}
        : std::vector<std::string>{"mode", "mail", "pass", "date", "title"};
    FUZZ_CHECK(Names(command) == commandNames, "the command's fields");
    FUZZ_CHECK(Field(command, "mode") == (update ? "save" : "saveas"), "the command word");
    FUZZ_CHECK(Field(command, "mail") == mail.ToStdString(), "the mail sent");
    FUZZ_CHECK(Field(command, "date") == SigningDate(), "the date sent is not the signing time");
    const CString inner = Md5Context::HexDigestOf(password);
    FUZZ_CHECK(Field(command, "pass") == Md5Context::HexDigestOf(inner + CString(SigningDate().c_str()) + "Tq9-bXe").ToStdString(),
               "the pass is not the digest of the digest, the date sent and the salt");
    FUZZ_CHECK(Field(command, "title") == titleBefore.ToStdString(), "the title sent");
    if (update) FUZZ_CHECK(Field(command, "fileid") == idBefore.ToStdString(), "the file id sent");

    // What the answer says.
    bool commandOk = false;
    {
        CHXMLDocument doc;
        doc.LoadFromText(CString(answer));
        const CHXMLElement* root = doc.GetDocumentElement();
        if (root && root->GetNodeName() == "wfs") {
            const std::unique_ptr<CHXMLNodeList> errors = root->FindElementsByName("error");
            commandOk = !(errors && errors->GetAt(0));
        }
    }
    if (flags & 1) {
        FUZZ_CHECK(commandOk == !given.count("error"), "a built answer read as it does not say");
        if (given.count("error")) {
            FUZZ_CHECK(!ok && service.GetErrorCode() == std::atoi(given["error"].c_str()), "the error code");
            if (!given["errormes"].empty())
                FUZZ_CHECK(service.GetErrorMessage().ToStdString() == given["errormes"], "the error message");
        } else {
            FUZZ_CHECK(service.GetDate().ToStdString() == (given.count("date") ? given["date"] : SigningDate()), "the date");
            FUZZ_CHECK(service.GetKey().ToStdString() == given["key"], "the key");
            FUZZ_CHECK(service.GetMessage().ToStdString() == given["message"], "the message");
            const bool takes = !given.count("file");
            FUZZ_CHECK(service.GetTitle() == (takes && given.count("title") ? CString(given["title"].c_str()) : titleBefore),
                       "the title");
            if (!update)
                FUZZ_CHECK(service.GetFileId() == (takes && given.count("fileid") ? CString(given["fileid"].c_str()) : idBefore),
                           "the file id");
        }
    }
    if (!commandOk) {
        FUZZ_CHECK(!ok && exchanges.size() == 1, "a refused command went on");
        return;
    }
    if (!update && !service.GetMessage().IsEmpty() && (flags & 2)) {
        FUZZ_CHECK(!ok && exchanges.size() == 1 && service.GetErrorMessage() == SJ("アップロードを中止しました"),
                   "an upload the user stopped");
        return;
    }

    // The transfer: the answer's key and date, the file id as the command left it.
    FUZZ_CHECK(exchanges.size() == 2 && exchanges[1].post, "no transfer after the command");
    FUZZ_CHECK(exchanges[1].url == std::string((flags & 16) ? kTransferHost : kSite) + ":443" +
                                       (update ? "/wfsupdate" : "/wfsupload"),
               "the transfer went to " + exchanges[1].url);
    const auto transfer = MultipartFields(exchanges[1]);
    const std::vector<std::string> transferNames = update
        ? std::vector<std::string>{"mail", "key", "date", "fileid", "fileext", "file"}
        : std::vector<std::string>{"mail", "key", "date", "fileid", "pub", "fileext", "file"};
    FUZZ_CHECK(Names(transfer) == transferNames, "the transfer's fields");
    FUZZ_CHECK(Field(transfer, "key") == service.GetKey().ToStdString(), "the key sent");
    FUZZ_CHECK(Field(transfer, "date") == service.GetDate().ToStdString(), "the date sent with the file");
    FUZZ_CHECK(Field(transfer, "fileid") == (update ? idBefore : service.GetFileId()).ToStdString(), "the file id sent");
    if (!update) FUZZ_CHECK(Field(transfer, "pub") == "1", "pub");
    FUZZ_CHECK(Field(transfer, "fileext") == "qcsv" && Field(transfer, "file") == file, "the file sent");
    if (flags & 12) {
        FUZZ_CHECK(!ok && service.GetErrorCode() == -1, "a transfer that did not go through");
        return;
    }
    int code = 0;
    std::string message;
    ExpectedTransfer(transferAnswer, code, message);
    FUZZ_CHECK(service.GetErrorCode() == code, "the transfer answer's code " + std::to_string(service.GetErrorCode()) +
                                                   ", by its rule " + std::to_string(code));
    FUZZ_CHECK(ok == (code == 0), "the transfer's result");
    // The answer's message; a refusal without one names its code instead.
    if (code != -1 && !(code != 0 && message.empty()))
        FUZZ_CHECK(service.GetErrorMessage().ToStdString() == message, "the transfer answer's message");
}

void FuzzNetName(quelt_fuzz::Input& in) {
    // The name as given, read by its rules (a character at a time: a lead byte takes the byte
    // after it, whatever that is).
    const std::string asGiven(in.Part());
    const CString given(asGiven);
    std::string head = asGiven.substr(0, 4);
    for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const bool net = head == "net:";
    FUZZ_CHECK(IsNetPath(given) == net && IsNetFileName(given) == net, "net: recognised, or not");
    FUZZ_CHECK(IsNewNetPath(given) == (net && asGiven.size() > 4 && asGiven[4] == ';'), "a name without file id");
    const std::size_t semicolon = quelt_fuzz::FindChar932(asGiven, ';');
    FUZZ_CHECK(GetNetPathTitle(given).ToStdString() == (semicolon == std::string::npos ? "" : asGiven.substr(semicolon + 1)),
               "the title of a name");
    const std::size_t colon = quelt_fuzz::FindChar932(asGiven, ':');
    const std::size_t after = colon == std::string::npos ? std::string::npos : quelt_fuzz::FindChar932(asGiven, ';', colon + 1);
    FUZZ_CHECK(GetNetPathFileId(given).ToStdString() ==
                   (after == std::string::npos ? "" : asGiven.substr(colon + 1, after - colon - 1)),
               "the file id of a name");
    // A name built of an id without ';' (nor a lead byte at its end, which would take the ';')
    // and a title gives them back.
    std::string id(in.Part());
    const std::string_view rest = in.Rest();
    const std::string title(rest.substr(0, rest.find('\0')));
    std::erase(id, ';');
    id.resize(static_cast<std::size_t>(LengthWithoutLoneLead932(id.data(), static_cast<int>(id.size()))));
    const CString built(("net:" + id + ";" + title).c_str());
    FUZZ_CHECK(IsNetPath(built) && IsNewNetPath(built) == id.empty(), "a built name");
    FUZZ_CHECK(GetNetPathFileId(built).ToStdString() == id, "the id of a built name");
    FUZZ_CHECK(GetNetPathTitle(built).ToStdString() == title, "the title of a built name");
}

void FuzzAddress(quelt_fuzz::Input& in) {
    const std::string_view rest = in.Rest();
    const CString url(rest.substr(0, rest.find('\0')));
    DWORD service = 0;
    CString server, object;
    INTERNET_PORT port = 0;
    const BOOL parsed = AfxParseURL(url, service, server, object, port);
    FUZZ_CHECK(NetFileService::IsUsableAddress(url) == parsed, "usable as parsed");
    const CString normal = NetFileService::NormalizeAddress(url);
    FUZZ_CHECK(NetFileService::NormalizeAddress(normal) == normal, "an address normalised twice changes");
    if (!parsed) return;
    for (int i = 0; i < url.GetLength(); ++i)
        FUZZ_CHECK(static_cast<unsigned char>(url[i]) > 0x20 && static_cast<unsigned char>(url[i]) < 0x7F,
                   "an address with blanks or bytes beyond ASCII parsed");
    const CString scheme = url.Left(url.Find(':'));
    FUZZ_CHECK(service == (scheme.CompareNoCase("https") == 0 ? AFX_INET_SERVICE_HTTPS : AFX_INET_SERVICE_HTTP) &&
                   (scheme.CompareNoCase("https") == 0 || scheme.CompareNoCase("http") == 0),
               "the service of " + url.ToStdString());
    FUZZ_CHECK(!server.IsEmpty() && port > 0 && !object.IsEmpty() && object[0] == '/', "the parts of " + url.ToStdString());
    // The requests write the address again from its parts (as the HTTP file names it): the same
    // server, port, object and service.
    CString again;
    again.Format("%s://%s:%u%s", service == AFX_INET_SERVICE_HTTPS ? "https" : "http",
                 static_cast<LPCTSTR>(server), static_cast<unsigned>(port), static_cast<LPCTSTR>(object));
    DWORD service2 = 0;
    CString server2, object2;
    INTERNET_PORT port2 = 0;
    FUZZ_CHECK(AfxParseURL(again, service2, server2, object2, port2), "the request's address does not parse: " + again.ToStdString());
    FUZZ_CHECK(service2 == service && server2 == server && port2 == port && object2 == object,
               url.ToStdString() + " written again as " + again.ToStdString() + " parses to " + server2.ToStdString() +
                   " " + object2.ToStdString());
}

void FuzzWebFileService(const std::uint8_t* bytes, std::size_t size) {
    quelt_fuzz::Input in(bytes, size);
    switch (in.Pick(4)) {
    case 0: FuzzService(in, false); break;
    case 1: FuzzService(in, true); break;
    case 2: FuzzNetName(in); break;
    default: FuzzAddress(in); break;
    }
}

// The protocol's examples, worked out by hand.
void MakeWebFileServiceSeeds(std::vector<std::string>& seeds) {
    using quelt_fuzz::Literal;
    const std::string account = Literal("a@example.com\0pw\0");
    // An upload whose answer is raw XML holding date, key, title and file id; the transfer says 0.
    seeds.push_back(Literal("\x00\x00") + account + Literal("net:;My cards\0") +
                    Literal("<?xml version=\"1.0\" encoding=\"UTF-8\"?><wfs><date>2020/01/02 03:04:07</date>"
                            "<key>0123456789abcdef</key><title>My cards</title><fileid>wfs0001</fileid></wfs>\0") +
                    "0\nok");
    // An update of a published file: the error answer with code 5 and its message.
    seeds.push_back(Literal("\x01\x00") + account + Literal("net:wfs0001;My cards\0") +
                    Literal("<wfs><error>5</error><errormes>bad account</errormes></wfs>\0"));
    // Built answers: a message the user declines; a transfer answer with code 3.
    seeds.push_back(Literal("\x00\x03") + account + Literal("net:;t\0") + Literal("\x07" "D\0K\0please confirm\0") + "");
    seeds.push_back(Literal("\x01\x11") + account + Literal("net:id;t\0") + Literal("\x13" "D\0K\0id2\0") + "3\n  failed  \r\n");
    // A transfer answer of the single character 0, and one of blanks only.
    seeds.push_back(Literal("\x00\x00") + account + Literal("net:;t\0") + Literal("<wfs><key>k</key></wfs>\0") + "0");
    seeds.push_back(Literal("\x00\x00") + account + Literal("net:;t\0") + Literal("<wfs><key>k</key></wfs>\0") + " \r\n");
    // Names: a new one, one with a title holding semicolons.
    seeds.push_back(Literal("\x02net:;My cards\0\0My cards"));
    seeds.push_back(Literal("\x02net:wfs0001;a;b;c\0wfs0001\0a;b;c"));
    seeds.push_back(Literal("\x02NET:x;y\0x\0y"));
    // Addresses.
    seeds.push_back(Literal("\x03https://wfs.example.com/quelt/wfsfile.php"));
    seeds.push_back(Literal("\x03http://127.0.0.1:8080/a/../b?x=1#f"));
    seeds.push_back(Literal("\x03https://[::1]:443"));
    seeds.push_back(Literal("\x03https://user:pw@example.com/"));
    seeds.push_back(Literal("\x03" "ftp://example.com/"));
}

}  // namespace

QUELT_FUZZ_TARGET(web_file_service, FuzzWebFileService, MakeWebFileServiceSeeds);
