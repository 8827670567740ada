#include "FileAssociation.h"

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

// The whole file, or "" when it cannot be read.
std::string ReadWhole(const CString& path) {
    std::string bytes;
    try {
        CFile f;
        if (!f.Open(path, CFile::modeRead)) return bytes;
        char chunk[8192];
        for (UINT n; (n = f.Read(chunk, sizeof chunk)) > 0;) bytes.append(chunk, n);
        f.Close();
    } catch (const CFileException&) {
        bytes.clear();
    }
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

        bool packageChanged = false;
        if (!shared) {
            const CString packages = dataHome + "/mime/packages";
            CreateDirectoryTree(packages);
            const CString package = packages + "/quelt-" + ext + "file.xml";
            if (!WriteIfChanged(
                    package,
                    PackageText(mime, CString(description ? description : ""), iconIndex, extUtf8),
                    packageChanged))
                return cannotWrite(package);
        }

        const CString applications = dataHome + "/applications";
        CreateDirectoryTree(applications);
        const CString desktopPath = applications + "/" + kDesktopFile;
        std::vector<std::string> types = ListedTypes(ReadWhole(desktopPath));
        bool listed = false;
        for (const std::string& t : types) listed = listed || t == mime;
        if (!listed) types.push_back(mime);
        CString program;
        if (!GetModuleFileName(program)) program.Empty();
        bool entryChanged = false;
        if (!WriteIfChanged(desktopPath, DesktopText(CStringToUtf8(program), types), entryChanged))
            return cannotWrite(desktopPath);

        // The icon, in the user's theme unless it is there already.
        CString iconName;
        iconName.Format("quelt-%d", iconIndex);
        CString installed;
        installed.Format("%s/icons/hicolor/%dx%d/mimetypes/%s.png", static_cast<LPCTSTR>(dataHome),
                         iconSize, iconSize, static_cast<LPCTSTR>(iconName));
        CString size;
        size.Format("%d", iconSize);
        if (ReadWhole(installed) != iconBytes &&
            !RunHelper("xdg-icon-resource",
                       {"install", "--mode", "user", "--context", "mimetypes", "--size", size,
                        iconFile, iconName},
                       reason))
            return FALSE;
        if (packageChanged && !RunHelper("update-mime-database", {dataHome + "/mime"}, reason))
            return FALSE;
        // Always: another program may have taken the type over since.
        return RunHelper("xdg-mime", {"default", kDesktopFile, mime.c_str()}, reason);
    }();
    if (reasonOut) *reasonOut = ok ? CString() : reason;
    return ok;
}
