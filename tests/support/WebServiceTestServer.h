#pragma once
// The web file service for tests, on the loopback server: the command script
// (/quelt/wfsfile.php: "saveas" and "save", signed with the account's mail, a pass made from the
// MD5 of the password, the date and the salt, the date within ten minutes of the server's clock)
// and the transfers (/wfsupload, /wfsupdate: multipart, checked against the key and date of the
// last command answer, the file split into its three parts and the settings XML parsed).
// Answers come as UTF-8 or EUC-JP with a declaration, or as undeclared Shift_JIS; a test can
// script the next reply of a path instead (faults).
#include <ctime>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "LoopbackHttpServer.h"

class WebServiceTestServer {
public:
    enum class Encoding { Utf8, EucJp, ShiftJis };
    // One transfer the service took: its fields, and the parts of its file.
    struct Upload {
        std::string path;  // "/wfsupload" or "/wfsupdate"
        std::map<std::string, std::string> fields;
        std::string filename;
        std::string file;  // the whole bundle
        std::vector<std::string> parts;  // the bundle split at the separator lines
        std::string xmlRoot;             // the name of the settings XML's root element
    };
    // The separator line of the bundle (71 bytes).
    static const std::string& Separator();

    explicit WebServiceTestServer(LoopbackHttpServer::Scheme scheme = LoopbackHttpServer::Scheme::Http);
    ~WebServiceTestServer();

    // An account (texts in code page 932); the service keeps only the MD5 of the password.
    void AddAccount(const std::string& mail, const std::string& password);
    // The service's clock runs this far ahead of the program's.
    void SetClockSkew(long seconds) { m_skew = seconds; }
    // The address of the service ("http://127.0.0.1:<port>").
    std::string Base() const { return m_http->Base(); }
    const std::string& AuthorityFile() const { return m_http->AuthorityFile(); }
    // The next request to the path gets this reply instead of the service's own.
    void Script(const std::string& path, LoopbackHttpServer::Reply reply);

    Encoding answers = Encoding::Utf8;
    std::string saveasMessage;  // "message" of "saveas" answers (code page 932), none when empty
    std::string transferReply = "0\n";  // the answer to an accepted transfer

    std::vector<LoopbackHttpServer::Request> Requests() const { return m_http->Requests(); }
    std::vector<Upload> Uploads() const;
    // The fields of a form body, decoded to their bytes.
    static std::map<std::string, std::string> FormFields(const std::string& body);
    // The date the service sends in its answers (its clock, "%Y/%m/%d %H:%M:%S").
    std::string Date() const;

private:
    LoopbackHttpServer::Reply Handle(const LoopbackHttpServer::Request& request);
    LoopbackHttpServer::Reply Command(const std::map<std::string, std::string>& fields);
    LoopbackHttpServer::Reply Transfer(const LoopbackHttpServer::Request& request);
    // An XML answer in the chosen encoding (the elements' texts in code page 932).
    LoopbackHttpServer::Reply Answer(const std::vector<std::pair<std::string, std::string>>& elements) const;

    struct Signed {
        std::string key;
        std::string date;
        std::string fileid;
    };
    mutable std::mutex m_mutex;
    std::map<std::string, std::string> m_passwords;  // mail -> MD5 of the password
    std::map<std::string, std::string> m_owners;     // file id -> mail
    std::map<std::string, Signed> m_signed;          // mail -> the last command answer
    std::map<std::string, std::deque<LoopbackHttpServer::Reply>> m_scripted;
    std::vector<Upload> m_uploads;
    long m_skew = 0;
    int m_nextId = 1;
    std::unique_ptr<LoopbackHttpServer> m_http;
};
