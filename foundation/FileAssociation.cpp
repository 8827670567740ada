#include "FileAssociation.h"

#include <cerrno>
#include <set>
#include <string>
#include <vector>

#include "Codec932.h"
#include "Escaping.h"
#include "Exceptions.h"
#include "File.h"
#include "Folders.h"
#include "PathUtil.h"
#include "Process.h"

namespace {

constexpr const char* kDesktopFile = "quelt.desktop";
// The program's icons by index: the order of their resource ids.
constexpr int kIconResources[] = {2, 3, 5, 6, 207};

// Reads the whole file; a file that does not exist reads as "". FALSE when it exists but cannot
// be read (the caller must then not write it anew from nothing).
BOOL ReadExisting(const CString& path, std::string& bytes) {
    bytes.clear();
    try {
        CFile f;
        CFileException error;
        if (!f.Open(path, CFile::modeRead, &error)) return error.m_lOsError == ENOENT;
        char chunk[8192];
        for (UINT n; (n = f.Read(chunk, sizeof chunk)) > 0;) bytes.append(chunk, n);
        f.Close();
    } catch (const CFileException&) {
        bytes.clear();
        return FALSE;
    }
    return TRUE;
}

// The whole file, or "" when it cannot be read.
std::string ReadWhole(const CString& path) {
    std::string bytes;
    ReadExisting(path, bytes);
    return bytes;
}

// Writes the file when its contents differ; sets changed when it was written. FALSE when it
// could not be written.
BOOL WriteIfChanged(const CString& path, const std::string& bytes, bool& changed) {
    changed = false;
    if (ReadWhole(path) == bytes) return TRUE;
    try {
        CFile f;
        if (!f.Open(path, CFile::modeCreate | CFile::modeWrite)) return FALSE;
        f.Write(bytes.data(), static_cast<UINT>(bytes.size()));
        f.Close();
    } catch (const CFileException&) {
        return FALSE;
    }
    changed = true;
    return TRUE;
}

// The width of a PNG image (its IHDR), or 0 when the bytes are no PNG.
int PngWidth(const std::string& png) {
    static const char signature[] = "\x89PNG\r\n\x1a\n";
    if (png.size() < 24 || png.compare(0, 8, signature, 8) != 0 || png.compare(12, 4, "IHDR") != 0)
        return 0;
    const auto byte = [&](int i) {
        return static_cast<unsigned char>(png[static_cast<size_t>(i)]);
    };
    const long width = (long{byte(16)} << 24) | (byte(17) << 16) | (byte(18) << 8) | byte(19);
    return width > 0 && width <= 1024 ? static_cast<int>(width) : 0;
}

// Runs a helper; FALSE with the reason when it could not start or did not succeed.
BOOL RunHelper(const char* program, const std::vector<CString>& args, CString& reason) {
    int exitCode = 0;
    if (RunProgram(program, args, exitCode) <= 32) {
        reason = CString(program) + SJ(" を起動できません");
        return FALSE;
    }
    if (exitCode != 0) {
        reason.Format(static_cast<LPCTSTR>(SJ("%s が失敗しました (終了コード %d)")), program,
                      exitCode);
        return FALSE;
    }
    return TRUE;
}

// Letters, digits and "._+-" only.
bool IsPlainExtension(const std::string& ext) {
    for (const char c : ext) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '+' || c == '-';
        if (!ok) return false;
    }
    return true;
}

std::string AsciiLower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The program path as one argument of a desktop entry's Exec key: quoted, with the quoting
// rules of the key's value and then the escapes of a string value.
std::string ExecArgument(const std::string& program) {
    std::string quoted = "\"";
    for (const char c : program) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        if (c == '%') quoted += '%';
        quoted += c;
    }
    quoted += '"';
    std::string escaped;
    for (const char c : quoted) {
        if (c == '\\') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// The MIME types listed by an existing desktop entry, in order.
std::vector<std::string> ListedTypes(const std::string& entry) {
    std::vector<std::string> types;
    const std::string key = "MimeType=";
    std::size_t pos = 0;
    while (pos < entry.size()) {
        std::size_t end = entry.find('\n', pos);
        if (end == std::string::npos) end = entry.size();
        const std::string line = entry.substr(pos, end - pos);
        if (line.compare(0, key.size(), key) == 0) {
            std::size_t start = key.size();
            while (start < line.size()) {
                std::size_t semi = line.find(';', start);
                if (semi == std::string::npos) semi = line.size();
                if (semi > start) types.push_back(line.substr(start, semi - start));
                start = semi + 1;
            }
        }
        pos = end + 1;
    }
    return types;
}

std::string PackageText(const std::string& mime, const CString& description, int iconIndex,
                        const std::string& extension) {
    const std::string comment = CStringToUtf8(EscapeXmlEntities(description));
    const std::string glob = "*." + extension;
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
           "  <mime-type type=\"" +
           mime +
           "\">\n"
           "    <comment>" +
           comment +
           "</comment>\n"
           "    <icon name=\"quelt-" +
           std::to_string(iconIndex) +
           "\"/>\n"
           "    <glob pattern=\"" +
           glob +
           "\"/>\n"
           "  </mime-type>\n"
           "</mime-info>\n";
}

std::string DesktopText(const std::string& program, const std::vector<std::string>& types) {
    std::string list;
    for (const std::string& t : types) list += t + ";";
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=QUELT\n"
           "Exec=" +
           ExecArgument(program) +
           " %F\n"
           "Icon=quelt\n"
           "Terminal=false\n"
           "MimeType=" +
           list + "\n";
}

// The user's mimeapps.list with the program as the type's default application: the type's line
// of the [Default Applications] section set, or added at the section's end (the section added at
// the end of the file when there is none); every other line kept as it was.
std::string WithDefaultApplication(const std::string& list, const std::string& mime) {
    const std::string section = "[Default Applications]";
    const std::string entry = mime + "=" + kDesktopFile;
    std::string out;
    bool inSection = false;
    std::size_t insertAt = std::string::npos;  // after the section's last line that is not blank
    std::string insertEnd = "\n";              // ... and with that line's line end
    for (std::size_t pos = 0; pos < list.size();) {
        std::size_t end = list.find('\n', pos);
        end = end == std::string::npos ? list.size() : end + 1;
        std::string line = list.substr(pos, end - pos);
        pos = end;
        if (line.back() != '\n') line += '\n';
        const bool crlf = line.size() > 1 && line[line.size() - 2] == '\r';
        const std::string bare = line.substr(0, line.size() - (crlf ? 2 : 1));
        if (!bare.empty() && bare[0] == '[') {
            inSection = bare == section;
        } else if (inSection && bare.find('=') != std::string::npos) {
            std::string key = bare.substr(0, bare.find('='));
            while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.pop_back();
            // The type's line: replaced, the rest kept.
            if (key == mime) return out + entry + (crlf ? "\r\n" : "\n") + list.substr(pos);
        }
        out += line;
        if (inSection && bare.find_first_not_of(" \t") != std::string::npos) {
            insertAt = out.size();
            insertEnd = crlf ? "\r\n" : "\n";
        }
    }
    if (insertAt != std::string::npos) return out.insert(insertAt, entry + insertEnd);
    if (!out.empty()) out += "\n";
    return out + section + "\n" + entry + "\n";
}

// Whether the shared MIME database's cache is missing or older than the package.
bool MimeCacheIsStale(const CString& cache, const CString& package) {
    CFileStatus cacheStatus, packageStatus;
    if (!CFile::GetStatus(cache, cacheStatus)) return true;
    return CFile::GetStatus(package, packageStatus) && packageStatus.m_mtime > cacheStatus.m_mtime;
}

}  // namespace

CString FileTypeMimeName(const CString& extension) {
    CString ext = extension;
    ext.TrimLeft('.');
    const std::string lower = AsciiLower(CStringToUtf8(ext));
    // One name per extension: the one the installed types use.
    if (lower == "csv") return "text/csv";
    if (lower == "qcsv") return "application/x-quelt-card";
    if (lower == "qcv") return "application/x-quelt-settings";
    return CString(("application/x-" + lower + "file").c_str());
}

BOOL RegisterFileType(LPCTSTR extension, LPCTSTR description, int iconIndex, CString* reasonOut) {
    CString reason;
    const BOOL ok = [&]() -> BOOL {
        CString ext(extension ? extension : "");
        ext.TrimLeft('.');
        const std::string extUtf8 = CStringToUtf8(ext);
        if (ext.IsEmpty() || !IsPlainExtension(extUtf8)) {  // it names files and a MIME type
            reason = SJ("拡張子に使えない文字が含まれています");
            return FALSE;
        }
        CString dataHome;
        if (!GetSpecialFolderPath(CSIDL_APPDATA, dataHome) || dataHome.IsEmpty()) {
            reason = SJ("データフォルダがわかりません");
            return FALSE;
        }
        if (iconIndex < 0 || iconIndex >= static_cast<int>(std::size(kIconResources))) {
            reason = SJ("アイコンがありません");
            return FALSE;
        }
        CString iconFile;
        iconFile.Format("icons/%d.png", kIconResources[iconIndex]);
        iconFile = GetModuleFolderPath(iconFile);
        const std::string iconBytes = ReadWhole(iconFile);
        const int iconSize = PngWidth(iconBytes);
        if (iconSize == 0) {
            reason = SJ("アイコンがありません - ") + iconFile;
            return FALSE;
        }
        const std::string mime = CStringToUtf8(FileTypeMimeName(ext));
        // The shared database knows CSV; the program's own types get a package.
        const bool shared = mime == "text/csv";
        const auto cannotWrite = [&](const CString& path) {
            reason = SJ("ファイルを書き込めません - ") + path;
            return FALSE;
        };

        CString package;
        bool packageChanged = false;
        if (!shared) {
            const CString packages = dataHome + "/mime/packages";
            CreateDirectoryTree(packages);
            package = packages + "/quelt-" + ext + "file.xml";
            if (!WriteIfChanged(
                    package,
                    PackageText(mime, CString(description ? description : ""), iconIndex, extUtf8),
                    packageChanged))
                return cannotWrite(package);
        }

        const CString applications = dataHome + "/applications";
        CreateDirectoryTree(applications);
        const CString desktopPath = applications + "/" + kDesktopFile;
        std::string oldEntry;
        if (!ReadExisting(desktopPath, oldEntry)) return cannotWrite(desktopPath);
        std::vector<std::string> types = ListedTypes(oldEntry);
        bool listed = false;
        for (const std::string& t : types) listed = listed || t == mime;
        if (!listed) types.push_back(mime);
        CString program;
        if (!GetModuleFileName(program)) program.Empty();
        bool changed = false;
        if (!WriteIfChanged(desktopPath, DesktopText(CStringToUtf8(program), types), changed))
            return cannotWrite(desktopPath);

        // The icon, in the user's theme, where the desktop looks for a type's icon.
        CString iconFolder;
        iconFolder.Format("%s/icons/hicolor/%dx%d/mimetypes", static_cast<LPCTSTR>(dataHome),
                          iconSize, iconSize);
        CreateDirectoryTree(iconFolder);
        CString installed;
        installed.Format("%s/quelt-%d.png", static_cast<LPCTSTR>(iconFolder), iconIndex);
        if (!WriteIfChanged(installed, iconBytes, changed)) return cannotWrite(installed);

        // The shared database's cache is made again when the package changed, and when an
        // earlier registration could not make it.
        if (!shared && (packageChanged || MimeCacheIsStale(dataHome + "/mime/mime.cache", package)) &&
            !RunHelper("update-mime-database", {dataHome + "/mime"}, reason))
            return FALSE;

        // The program as the type's default application (always: another program may have
        // taken the type over since), in the user's list of default applications.
        CString configFolder;
        if (!GetUserConfigFolder(configFolder) || configFolder.ReverseFind('/') <= 0) {
            reason = SJ("設定フォルダがわかりません");
            return FALSE;
        }
        const CString defaults = configFolder.Left(configFolder.ReverseFind('/')) + "/mimeapps.list";
        std::string list;
        if (!ReadExisting(defaults, list) ||
            !WriteIfChanged(defaults, WithDefaultApplication(list, mime), changed))
            return cannotWrite(defaults);
        return TRUE;
    }();
    if (reasonOut) *reasonOut = ok ? CString() : reason;
    return ok;
}
