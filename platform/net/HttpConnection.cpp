/*
 * Creates the connection's request objects; a null object path becomes "/", and nothing goes over
 * the network until a send.
 */
#include "HttpConnection.h"

#include "HttpFile.h"

std::unique_ptr<CHttpFile> CHttpConnection::OpenRequest(int nVerb, LPCTSTR pstrObjectName,
                                                        DWORD dwFlags) {
    return std::make_unique<CHttpFile>(*this, nVerb, CString(pstrObjectName ? pstrObjectName : "/"),
                                       dwFlags);
}
