/*
 * Computes one file's path relative to another file's folder on code page 932 text. It steps
 * through the text with CharLen932, so that only a single-byte '/' ends a folder; both helpers and
 * the "../" count use that stepping.
 */
#include "RelativePath.h"

#include <string>
#include <string_view>

#include "Mbcs.h"

namespace {

// Index just after the last '/', stepping by character; 0 when there is none.
std::size_t FolderLength(std::string_view path) {
    std::size_t end = 0;
    for (std::size_t i = 0; i < path.size();) {
        const int n = CharLen932(path.data() + i, static_cast<int>(path.size() - i));
        if (n == 1 && path[i] == '/') end = i + 1;
        i += static_cast<std::size_t>(n);
    }
    return end;
}

// Length of the first component including its '/', stepping by character; npos when the text
// holds no complete component.
std::size_t FirstComponent(std::string_view folder) {
    for (std::size_t i = 0; i < folder.size();) {
        const int n = CharLen932(folder.data() + i, static_cast<int>(folder.size() - i));
        if (n == 1 && folder[i] == '/') return i + 1;
        i += static_cast<std::size_t>(n);
    }
    return std::string_view::npos;
}

}  // namespace

CString MakeRelativePath(LPCTSTR basePath, LPCTSTR targetPath) {
    const std::string_view base = basePath ? std::string_view(basePath) : std::string_view();
    const std::string_view target = targetPath ? std::string_view(targetPath) : std::string_view();
    // For example, "C:/x" and "D:/y" give "D:/y" back; so do "/a" and "b/c", whose first
    // characters differ too.
    if (base.size() >= 2 && target.size() >= 2 && base[0] != target[0]) return CString(target);

    std::string_view baseFolder = base.substr(0, FolderLength(base));
    const std::size_t targetFolderLength = FolderLength(target);
    std::string_view targetFolder = target.substr(0, targetFolderLength);
    const std::string_view targetName = target.substr(targetFolderLength);
    // Example: base "a/b/c" and target "a/x/y" give the folders "a/b/" and "a/x/" and the name
    // "y"; the loop drops "a/", stops at "b/" against "x/", and the one '/' left yields "../x/y".
    if (baseFolder == targetFolder) return CString(targetName);

    while (true) {
        const std::size_t b = FirstComponent(baseFolder);
        const std::size_t t = FirstComponent(targetFolder);
        // Ends when either folder has no complete component left, which includes an empty folder.
        if (b == std::string_view::npos || t == std::string_view::npos) break;
        if (baseFolder.substr(0, b) != targetFolder.substr(0, t)) break;
        baseFolder.remove_prefix(b);
        targetFolder.remove_prefix(t);
    }
    std::string out;
    for (std::size_t i = 0; i < baseFolder.size();) {
        const int n = CharLen932(baseFolder.data() + i, static_cast<int>(baseFolder.size() - i));
        if (n == 1 && baseFolder[i] == '/') out += "../";
        i += static_cast<std::size_t>(n);
    }
    out.append(targetFolder);
    out.append(targetName);
    return CString(out);
}
