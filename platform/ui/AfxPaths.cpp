/*
 * Makes absolute, lexically normalised paths and bare file names from '/'-separated strings. Only
 * the current directory is read from the file system.
 */
#include "AfxPaths.h"

#include <unistd.h>

#include <string>
#include <vector>

#include "Paths.h"

CString AfxFullPath(const CString& path) {
    if (path.IsEmpty()) return path;
    std::string p = path.ToStdString();
    if (p[0] != '/') {
        CString cwd;
        std::vector<char> buf(4096);
        // If getcwd fails, cwd stays empty and a relative 'a' becomes '/a'.
        if (::getcwd(buf.data(), buf.size())) FromFsPath(buf.data(), cwd);
        p = cwd.ToStdString() + "/" + p;
    }
    // Lexical clean-up: the parts between separators, without "." and with ".." going back.
    std::vector<std::string> parts;
    std::size_t i = 0;
    while (i <= p.size()) {
        const std::size_t j = p.find('/', i);
        const std::string part = p.substr(i, j == std::string::npos ? std::string::npos : j - i);
        if (part == "..") {
            // '..' at the root is dropped, so '/../a' becomes '/a'.
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        if (j == std::string::npos) break;
        i = j + 1;
    }
    std::string out;
    for (const std::string& part : parts) out += "/" + part;
    // No parts left, as for '/./..', gives the root.
    return CString(out.empty() ? "/" : out.c_str());
}

CString AfxFileNameOf(const CString& path) {
    const int slash = path.ReverseFind('/');
    return slash < 0 ? path : path.Mid(slash + 1);
}
