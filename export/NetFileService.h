#pragma once
// NetFileService: the client of the web file service for one operation. It signs each command
// with the account's mail address and a time-stamped digest of the password, sends it to the
// service's command script as a form and reads the XML answer (root "wfs"), then transfers the
// file as a multipart form to the transfer host, whose answer is a code line and a message.
// "saveas" registers a new file under a title and gives its file id; "save" replaces the file of
// a known id. The addresses are profile values: System\WebServiceSite (the command script, the
// search form, the account page) and System\WebServiceTransfer (the transfers; the site when
// empty).
#include "CString.h"
#include "WinTypes.h"

class NetFileService {
public:
    // The addresses of the profile.
    NetFileService();
    // Addresses of the caller's ("https://host[:port]", no final '/').
    NetFileService(const CString& site, const CString& transfer);

    // The site and transfer addresses of the profile, trimmed, without a final '/' (the
    // transfer address is the site's when it is empty).
    static CString SiteAddress();
    static CString TransferAddress();
    // An address as typed: trimmed, without a final '/'.
    static CString NormalizeAddress(const CString& address);
    // Whether an address is an http or https address the program can use.
    static BOOL IsUsableAddress(const CString& address);
    // The service's search form of a file (its id percent-encoded).
    static CString SearchFormAddress(const CString& fileId);
    // The page where an account is made, on a site.
    static CString AccountPageAddress(const CString& site);

    void SetAccount(const CString& mail, const CString& password);
    // The title and file id of a "net:" name.
    void SetFromNetPath(const CString& name);
    // The pass of a command signed now; the date field takes the signing time.
    CString MakePass();
    // One command ("saveas", "save"); a title or file id given is sent and kept. 1 on success,
    // 0 with the error message set.
    BOOL Request(LPCTSTR mode, LPCTSTR title, LPCTSTR fileId);
    // "saveas" (asking first when the answer carries a message), then its transfer.
    BOOL Upload(LPCTSTR path, LPCTSTR title = nullptr);
    // "save", then its transfer.
    BOOL Update(LPCTSTR path, LPCTSTR title = nullptr, LPCTSTR fileId = nullptr);
    // Reads the transfer answer: 1 when its code is 0; a code without a message gives one that
    // names the code.
    BOOL ParseTransferReply();

    CString GetTitle() const { return m_strTitle; }
    CString GetFileId() const { return m_strFileId; }
    CString GetErrorMessage() const { return m_strErrorMessage; }
    int GetErrorCode() const { return m_nErrorCode; }
    const CString& GetDate() const { return m_strDate; }
    const CString& GetKey() const { return m_strKey; }
    const CString& GetMessage() const { return m_strMessage; }
    void SetTransferReply(const CString& reply) { m_strTransferReply = reply; }

private:
    // The transfer of a command's file: 1 when it went through and its answer says 0.
    BOOL Transfer(LPCTSTR object, LPCTSTR path, bool publish);
    // The name of the host of an address (the address itself when it cannot be parsed).
    static CString HostOf(const CString& url);
    // The failure of an answer that gave a code and no message, as the host's.
    static CString CodeMessage(const CString& url, int code);

    CString m_strCommandUrl;
    CString m_strTransferUrl;
    CString m_strMail;
    CString m_strPassword;
    CString m_strDate;
    CString m_strKey;
    CString m_strTitle;
    CString m_strFileId;
    CString m_strTransferReply;
    CString m_strMessage;
    int m_nErrorCode = 0;
    CString m_strErrorMessage;
};
