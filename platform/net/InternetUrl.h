#pragma once
// Addresses of the internet classes: parsing an address into its service, server, object path
// and port, and whether a server is this machine.
#include "CString.h"
#include "WinTypes.h"

using INTERNET_PORT = WORD;

constexpr DWORD AFX_INET_SERVICE_HTTP = 3;
constexpr DWORD AFX_INET_SERVICE_HTTPS = 4107;
constexpr INTERNET_PORT INTERNET_DEFAULT_HTTP_PORT = 80;
constexpr INTERNET_PORT INTERNET_DEFAULT_HTTPS_PORT = 443;

// An http or https address: its service, server (an IPv6 address in brackets), object path
// (with its query; "/" when the address has none) and port (the scheme's own when none is
// given). FALSE for anything else: another scheme, no server, a user name or password in it,
// bytes that are no printable ASCII.
BOOL AfxParseURL(LPCTSTR pstrURL, DWORD& dwServiceType, CString& strServer, CString& strObject,
                 INTERNET_PORT& nPort);

// An address as typed, for the settings that name a server: without white space at either end
// and without a final '/' (the paths are added after one).
CString TrimAddress(const CString& address);

// "localhost", 127.x.x.x or ::1: a server that the traffic never leaves this machine for.
BOOL IsLoopbackServer(const CString& server);
