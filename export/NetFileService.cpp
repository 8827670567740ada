/*
 * Builds the service addresses from profile values, signs each command with MakePass, posts it
 * through HttpRequest and reads the "wfs" XML answer into the members. Request runs first: it sets
 * the date, the key and possibly the title and file id that Transfer then posts with the mail
 * address to the transfer host. Upload and Update chain the two, and every failure returns FALSE
 * with m_strErrorMessage set.
 */
#include "NetFileService.h"

#include <cstdlib>
#include <ctime>
#include <memory>

#include "Clock.h"
#include "Codec932.h"
#include "HostServices.h"
#include "HttpRequest.h"
#include "HxmlDocument.h"
#include "InternetUrl.h"
#include "Md5Context.h"
#include "NetNames.h"
#include "ProfileStore.h"

namespace {

// MakePass appends this after the date to the outer digest's input.
constexpr const char* kSalt = "Tq9-bXe";

// The profile's System value, empty by default, passed through NormalizeAddress.
CString ProfileAddress(LPCTSTR key) {
    return NetFileService::NormalizeAddress(GetProfileStore().GetProfileString("System", key, ""));
}

// The text of the first element of that name below the root; found tells whether there was one.
CString FirstText(const CHXMLElement& root, LPCTSTR name, bool* found = nullptr) {
    // The returned list is owned here and freed on return; a null list counts as not found.
    const std::unique_ptr<CHXMLNodeList> list = root.FindElementsByName(name);
    CHXMLNode* first = list ? list->GetAt(0) : nullptr;
    if (found) *found = first != nullptr;
    return first ? first->GetText() : CString();
}

// The file-name part's extension, without its dot; empty when it has none.
CString ExtensionOf(const CString& path) {
    // ReverseFind gives -1 without a '/', so Mid(0) keeps the whole path. For "x/a.b.txt" the
    // result is "txt"; for "x/readme" it is empty.
    const CString name = path.Mid(path.ReverseFind('/') + 1);
    const int dot = name.ReverseFind('.');
    return dot < 0 ? CString() : name.Mid(dot + 1);
}

}  // namespace

// The profile is read again on each construction.
NetFileService::NetFileService() : NetFileService(SiteAddress(), TransferAddress()) {}

NetFileService::NetFileService(const CString& site, const CString& transfer)
    : m_strCommandUrl(site + "/quelt/wfsfile.php"),
      m_strTransferUrl(transfer.IsEmpty() ? site : transfer) {}

CString NetFileService::NormalizeAddress(const CString& address) { return TrimAddress(address); }

BOOL NetFileService::IsUsableAddress(const CString& address) {
    DWORD service = 0;
    CString server, object;
    INTERNET_PORT port = 0;
    return AfxParseURL(address, service, server, object, port);
}

CString NetFileService::SiteAddress() { return ProfileAddress("WebServiceSite"); }

// An empty transfer value falls back to the site's.
CString NetFileService::TransferAddress() {
    const CString transfer = ProfileAddress("WebServiceTransfer");
    return transfer.IsEmpty() ? SiteAddress() : transfer;
}

CString NetFileService::SearchFormAddress(const CString& fileId) {
    // The id goes into the address encoded, so that it cannot change what the address asks.
    return SiteAddress() + "/quelt/quelt.php?a=" + HttpRequest::UrlEncode(fileId);
}

CString NetFileService::AccountPageAddress(const CString& site) {
    return NormalizeAddress(site) + "/wfs/";
}

void NetFileService::SetAccount(const CString& mail, const CString& password) {
    m_strMail = mail;
    m_strPassword = password;
}

void NetFileService::SetFromNetPath(const CString& name) {
    m_strTitle = GetNetPathTitle(name);
    m_strFileId = GetNetPathFileId(name);
}

// The pass is the MD5 hex of (the MD5 hex of the password, then the local signing time as
// "YYYY/MM/DD HH:MM:SS", then kSalt); that time is kept in m_strDate for the date field.
CString NetFileService::MakePass() {
    const std::time_t now = platform_clock::Now();
    std::tm local{};
    ::localtime_r(&now, &local);
    char date[32];
    std::strftime(date, sizeof date, "%Y/%m/%d %H:%M:%S", &local);
    m_strDate = date;
    const CString inner = Md5Context::HexDigestOf(m_strPassword);
    return Md5Context::HexDigestOf(inner + m_strDate + kSalt);
}

CString NetFileService::CodeMessage(const CString& url, int code) {
    // Never an empty message box: the code at least.
    CString message;
    message.Format(SJ("%s からエラー（コード %d）が返されました。"), static_cast<LPCTSTR>(HostOf(url)), code);
    return message;
}

CString NetFileService::HostOf(const CString& url) {
    DWORD service = 0;
    CString server, object;
    INTERNET_PORT port = 0;
    return AfxParseURL(url, service, server, object, port) ? server : url;
}

BOOL NetFileService::Request(LPCTSTR mode, LPCTSTR title, LPCTSTR fileId) {
    HttpRequest request(m_strCommandUrl);
    request.AddParam("mode", mode);
    request.AddParam("mail", m_strMail);
    // MakePass sets m_strDate, so it runs before the date field is added.
    const CString pass = MakePass();
    request.AddParam("pass", pass);
    request.AddParam("date", m_strDate);
    // A given title or id replaces the kept one even when the command then fails.
    if (title) {
        m_strTitle = title;
        request.AddParam("title", m_strTitle);
    }
    if (fileId) {
        m_strFileId = fileId;
        request.AddParam("fileid", m_strFileId);
    }
    // A failed request leaves the reply empty, which has no root.
    request.PostForm();
    if (request.WasCancelled()) {
        m_strErrorMessage = SJ("アップロードを中止しました");
        return FALSE;
    }
    CHXMLDocument doc;
    doc.LoadFromText(request.GetReply());
    const CHXMLElement* root = doc.GetDocumentElement();
    // Anything but an answer whose root is exactly "wfs" is a failure.
    if (!root || root->GetNodeName() != "wfs") {
        m_strErrorMessage = HostOf(m_strCommandUrl) + SJ(" からの情報が取得できませんでした。");
        return FALSE;
    }
    bool found = false;
    // An error element, even an empty one, means failure. For "<error>12</error>" without errormes
    // the code is 12 and the message names it; atoi gives 0 for non-numeric text.
    const CString error = FirstText(*root, "error", &found);
    if (found) {
        m_nErrorCode = std::atoi(error);
        bool hasMessage = false;
        const CString message = FirstText(*root, "errormes", &hasMessage);
        m_strErrorMessage = hasMessage && !message.IsEmpty() ? message : CodeMessage(m_strCommandUrl, m_nErrorCode);
        return FALSE;
    }
    // Date and key are replaced only when the answer has them; Transfer sends both.
    const CString date = FirstText(*root, "date", &found);
    if (found) m_strDate = date;
    const CString key = FirstText(*root, "key", &found);
    if (found) m_strKey = key;
    m_strMessage = FirstText(*root, "message");
    // Without a file element the answer's title and file id, where present, replace the kept ones.
    FirstText(*root, "file", &found);
    if (!found) {
        const CString answerTitle = FirstText(*root, "title", &found);
        if (found) m_strTitle = answerTitle;
        const CString answerId = FirstText(*root, "fileid", &found);
        if (found) m_strFileId = answerId;
    }
    return TRUE;
}

BOOL NetFileService::Upload(LPCTSTR path, LPCTSTR title) {
    // A null title falls back to the kept one, such as one from SetFromNetPath.
    const CString useTitle = title ? CString(title) : m_strTitle;
    if (!Request("saveas", useTitle, nullptr)) return FALSE;
    // A message in the answer is put as a yes/no question; anything but Yes aborts before the file
    // is sent.
    if (!m_strMessage.IsEmpty() &&
        AfxMessageBox(m_strMessage, MB_YESNO | MB_ICONQUESTION) != IDYES) {
        m_strErrorMessage = SJ("アップロードを中止しました");
        return FALSE;
    }
    // Only uploads add the pub field.
    return Transfer("/wfsupload", path, true);
}

BOOL NetFileService::Update(LPCTSTR path, LPCTSTR title, LPCTSTR fileId) {
    // The title is passed as a CString, which is never null, so Update always sends title and
    // fileid, even when empty.
    const CString useTitle = title ? CString(title) : m_strTitle;
    const CString useId = fileId ? CString(fileId) : m_strFileId;
    if (!Request("save", useTitle, useId)) return FALSE;
    // The transfer names the file the command named.
    m_strFileId = useId;
    return Transfer("/wfsupdate", path, false);
}

BOOL NetFileService::Transfer(LPCTSTR object, LPCTSTR path, bool publish) {
    // A null path becomes an empty name, which also gives an empty extension.
    const CString file(path ? path : "");
    HttpRequest request(m_strTransferUrl + object);
    request.AddParam("mail", m_strMail);
    request.AddParam("key", m_strKey);
    request.AddParam("date", m_strDate);
    request.AddParam("fileid", m_strFileId);
    if (publish) request.AddParam("pub", "1");
    request.AddParam("fileext", ExtensionOf(file));
    // Emptied first so that a failed transfer keeps no earlier reply.
    m_strTransferReply.Empty();
    if (!request.PostFile(file)) {
        // A transfer that did not go through is no success, whatever its (empty) answer says.
        m_nErrorCode = -1;
        // A cancel and a send failure get different messages; both set the code to -1.
        m_strErrorMessage = request.WasCancelled()
                                ? SJ("アップロードを中止しました")
                                : HostOf(m_strTransferUrl) + SJ(" へファイルを送れませんでした。");
        return FALSE;
    }
    m_strTransferReply = request.GetReply();
    return ParseTransferReply();
}

// The first line is the code and the rest the message: "0\r\nOK" succeeds, and "3\n" fails with a
// message naming code 3. A reply without a line feed has no code line, so atoi gives 0, it counts
// as success and the whole reply becomes the message.
BOOL NetFileService::ParseTransferReply() {
    CString whole = m_strTransferReply;
    whole.Trim();
    if (whole.IsEmpty()) {
        // No answer is no acknowledgement.
        m_nErrorCode = -1;
        m_strErrorMessage = HostOf(m_strTransferUrl) + SJ(" から応答がありませんでした。");
        return FALSE;
    }
    const int lineFeed = m_strTransferReply.Find('\n');
    CString code = lineFeed < 0 ? CString() : m_strTransferReply.Left(lineFeed);
    CString message = lineFeed < 0 ? m_strTransferReply : m_strTransferReply.Mid(lineFeed + 1);
    // TrimRight drops the CR of a CR LF line end and any trailing blanks.
    code.TrimRight();
    message.TrimRight();
    m_nErrorCode = std::atoi(code);
    m_strErrorMessage = m_nErrorCode != 0 && message.IsEmpty() ? CodeMessage(m_strTransferUrl, m_nErrorCode) : message;
    return m_nErrorCode == 0;
}
