/*
 * Turns this start's command words into a hand-over request and, on the receiving side, turns a
 * request back into words and file paths, refusing with a box any name it cannot convert.
 */
#include "InstanceRequest.h"

#include <unistd.h>

#include "AfxPaths.h"
#include "Codec932.h"
#include "HostServices.h"
#include "Paths.h"

namespace {
void RefuseName(const std::string& utf8) {
    AfxMessageBox(SJ("このファイル名は扱えません - ") + CStringFromUtf8(utf8), MB_OK | MB_ICONEXCLAMATION);
}
}  // namespace

HandOverRequest MakeHandOverRequest(const std::vector<CString>& words) {
    HandOverRequest r;
    char cwd[4096];
    // A failed getcwd leaves cwd empty, and relative names are then refused.
    if (::getcwd(cwd, sizeof cwd)) r.cwd = cwd;
    for (const CString& w : words) r.args.push_back(CStringToUtf8(w));
    return r;
}

std::vector<CString> RequestWords(const HandOverRequest& request) {
    std::vector<CString> words;
    for (const std::string& a : request.args) {
        CString w;
        // A word that cannot be converted is dropped after its box, so the list can be shorter
        // than the arguments.
        if (FromFsPath(a, w))
            words.push_back(w);
        else
            RefuseName(a);
    }
    return words;
}

CString RequestFilePath(const HandOverRequest& request, const CString& fileName) {
    if (fileName.IsEmpty() || fileName[0] == '/') return fileName;
    CString folder;
    if (request.cwd.empty() || request.cwd[0] != '/' || !FromFsPath(request.cwd, folder)) {
        RefuseName(CStringToUtf8(fileName));
        return CString();
    }
    // Relative names resolve against the sender's working folder, not this process's.
    return AfxFullPath(folder + "/" + fileName);
}
