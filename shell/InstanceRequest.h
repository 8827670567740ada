#pragma once
// Between the program's words (code page 932) and the channel's request (UTF-8).
#include <vector>

#include "CString.h"
#include "InstanceChannel.h"

// This process's request: its working folder and its command-line words.
HandOverRequest MakeHandOverRequest(const std::vector<CString>& words);

// The request's words as the program's texts. A word that code page 932 cannot hold is left out
// after a message, as at start.
std::vector<CString> RequestWords(const HandOverRequest& request);

// A file name of the request made absolute against the sender's working folder; empty (after a
// message) when the name is relative and that folder cannot be named.
CString RequestFilePath(const HandOverRequest& request, const CString& fileName);
