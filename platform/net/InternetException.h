#pragma once
// The exception the internet classes throw when a request cannot be made or does not finish.
#include "Exceptions.h"

// The causes, numbered as the system's internet functions number them.
constexpr DWORD ERROR_INTERNET_TIMEOUT = 12002;
constexpr DWORD ERROR_INTERNET_INTERNAL_ERROR = 12004;
constexpr DWORD ERROR_INTERNET_INVALID_URL = 12005;
constexpr DWORD ERROR_INTERNET_UNRECOGNIZED_SCHEME = 12006;
constexpr DWORD ERROR_INTERNET_NAME_NOT_RESOLVED = 12007;
constexpr DWORD ERROR_INTERNET_OPERATION_CANCELLED = 12017;  // the user pressed cancel
constexpr DWORD ERROR_INTERNET_CANNOT_CONNECT = 12029;
constexpr DWORD ERROR_INTERNET_CONNECTION_ABORTED = 12030;
constexpr DWORD ERROR_INTERNET_SEC_INVALID_CERT = 12169;
constexpr DWORD ERROR_HTTP_REDIRECT_FAILED = 12156;
// Our own: the reply body is larger than a request may take.
constexpr DWORD ERROR_INTERNET_REPLY_TOO_LARGE = 12900;

class CInternetException : public CException {
public:
    explicit CInternetException(DWORD dwError, const CString& detail = CString())
        : m_dwError(dwError), m_strDetail(detail) {}
    // The cause in words, with the transfer library's own words after it when it gave any.
    CString GetErrorMessage() const override;

    DWORD m_dwError;
    CString m_strDetail;
};
