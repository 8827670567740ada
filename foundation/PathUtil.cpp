/*
 * Builds, splits and converts '/'-separated paths with plain string steps, and finds the
 * program's, the user's and the temporary folders through the host's folder lookups. SplitFolder
 * cuts a path at its last '/', TakeSegment peels off leading folders so that shared parents drop
 * away, and Join adds a '/' only when the folder lacks one. CreateDirectoryTree climbs toward the
 * root recursively, and GetAppDataPath calls it before appending a file name.
 */
#include "PathUtil.h"

#include <sys/stat.h>

#include <string>

#include "Codec932.h"
#include "FileSystem.h"
#include "Folders.h"
#include "Paths.h"

namespace {

bool EndsWithSlash(const CString& s) { return !s.IsEmpty() && s[s.GetLength() - 1] == '/'; }

CString Join(const CString& folder, const CString& rest) {
    return EndsWithSlash(folder) ? folder + rest : folder + "/" + rest;
}

// Splits at the last '/': the folder with its final '/', and the file name. A path without '/'
// counts as a folder with an empty file name.
void SplitFolder(const CString& path, CString& folder, CString& name) {
    const int slash = path.ReverseFind('/');
    if (slash < 0) {
        folder = path;
        name.Empty();
    } else {
        folder = path.Left(slash + 1);
        name = path.Mid(slash + 1);
    }
}

// Removes the first segment of a folder text (up to and including its first '/') into segment.
void TakeSegment(CString& folder, CString& segment) {
    const int slash = folder.Find('/');
    if (slash < 0) {
        segment = folder;
        folder.Empty();
    } else {
        segment = folder.Left(slash);
        folder = folder.Mid(slash + 1);
    }
}

bool IsRoot(const CString& path) {
    for (int i = 0; i < path.GetLength(); ++i)
        if (path[i] != '/') return false;
    return true;  // empty, or slashes alone
}

// A failed lookup gives "" rather than whatever the call left in folder.
CString SpecialFolder(int csidl) {
    CString folder;
    if (!GetSpecialFolderPath(csidl, folder)) folder.Empty();
    return folder;
}

}  // namespace

CString MakeRelativeUrl(const CString& basePath, const CString& targetPath) {
    CString baseFolder, baseName, targetFolder, targetName;
    SplitFolder(basePath, baseFolder, baseName);
    SplitFolder(targetPath, targetFolder, targetName);
    // Example: "/a/b/c.txt" to "/a/d/e.txt" splits into the folders "/a/b/" and "/a/d/"; the loop
    // drops the empty first segment and "a", stops at "b" against "d", and the one '/' left in
    // "b/" gives "../d/e.txt".
    if (baseFolder == targetFolder) return targetName;
    while (!baseFolder.IsEmpty() && !targetFolder.IsEmpty()) {
        CString b = baseFolder, t = targetFolder, bs, ts;
        TakeSegment(b, bs);
        TakeSegment(t, ts);
        if (bs != ts) break;
        baseFolder = b;
        targetFolder = t;
    }
    CString result;
    for (int i = 0; i < baseFolder.GetLength(); ++i)
        if (baseFolder[i] == '/') result += "../";
    return result + targetFolder + targetName;
}

CString MakeAbsolutePath(const CString& basePath, const CString& relativePath) {
    const int slash = basePath.ReverseFind('/');
    const CString folder = slash < 0 ? basePath : basePath.Left(slash);
    CString rel = relativePath;
    rel.Replace('\\', '/');  // steps by character: a trail byte 0x5C stays
    // With base "/a/b/c.txt" the folder is "/a/b"; "../../x" counts two steps, cuts to "/a" and
    // then "", and gives "/x"; a third step would find no '/' and, the base being absolute, stop
    // there.
    if (rel.Left(2) == "./") return Join(folder, rel.Mid(2));
    // A "../" that does not start the text is not resolved: the text is joined as it stands.
    if (rel.Find("../") < 0) return Join(folder, rel);
    int ups = 0;
    while (rel.Mid(ups * 3, 3) == "../") ++ups;
    const CString rest = rel.Mid(ups * 3);
    const bool absolute = !basePath.IsEmpty() && basePath[0] == '/';
    CString cut = folder;
    for (int i = 0; i < ups; ++i) {
        const int s = cut.ReverseFind('/');
        if (s < 0) {
            if (absolute) break;  // at the root: climbing further stays there
            return rel;
        }
        cut = cut.Left(s);
    }
    return cut + "/" + rest;
}

int CreateDirectoryTree(const CString& path) {
    // Each failing mkdir climbs one folder; for a folder that exists already, every level fails
    // until the root or a text without '/' answers 0, which comes back unchanged.
    if (IsRoot(path)) return 0;
    std::string fs;
    if (!ToFsPath(path, fs)) return 0;
    if (::mkdir(fs.c_str(), 0777) == 0) return 1;
    const int slash = path.ReverseFind('/');
    if (slash < 0 || !CreateDirectoryTree(path.Left(slash))) return 0;
    ::mkdir(fs.c_str(), 0777);
    return 1;
}

CString GetModuleFolderPath(LPCTSTR fileName) {
    CString folder;
    if (!GetProgramFolder(folder)) folder.Empty();
    return folder + (fileName ? fileName : "");
}

CString GetFileExtension(const CString& path) {
    // ReverseFind gives -1 without a '/', so the whole path is the name, and dots in folder names
    // are never seen: "a/x.tar.gz" gives "gz" and ".profile" gives "profile".
    const CString name = path.Mid(path.ReverseFind('/') + 1);
    const int dot = name.ReverseFind('.');
    return dot < 0 ? CString() : name.Mid(dot + 1);
}

CString GetTempFolderPath() {
    CString folder;
    if (!GetTempPath(folder)) folder = "/tmp/";
    return folder;
}

CString GetAppDataPath(LPCTSTR company, LPCTSTR product, LPCTSTR fileName) {
    CString path = SpecialFolder(CSIDL_APPDATA);
    // Without a company, the data folder comes back alone and any product is ignored too.
    if (path.IsEmpty() || !company || !*company) return path;
    path = Join(path, company);
    if (product && *product) path += CString("/") + product;
    if (fileName) {
        if (!PathFileExists(path)) CreateDirectoryTree(path);
        path += CString("/") + fileName;
    }
    return path;
}

CString GetMyDocumentsPath() { return SpecialFolder(CSIDL_PERSONAL); }

CString GetProgramFilesPath() { return SpecialFolder(CSIDL_PROGRAM_FILES); }

CString FileUrlFromPath(const CString& path) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    // Every UTF-8 byte of 0x80 and above is escaped; a space becomes %20, from its high and its
    // low nibble.
    for (unsigned char c : CStringToUtf8(path)) {
        const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                          (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
                          c == '~' || c == '/';
        if (keep) {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += kHex[c >> 4];
            url += kHex[c & 15];
        }
    }
    return CString(url.c_str());
}
