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

// Writes the file when its contents differ; true when it was written.
bool WriteIfChanged(const CString& path, const std::string& bytes) {
    if (ReadWhole(path) == bytes) return false;
    try {
        CFile f;
        if (!f.Open(path, CFile::modeCreate | CFile::modeWrite)) return false;
        f.Write(bytes.data(), static_cast<UINT>(bytes.size()));
        f.Close();
    } catch (const CFileException&) {
        return false;
    }
    return true;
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

void RegisterFileType(LPCTSTR extension, LPCTSTR description, int iconIndex) {
    CString ext(extension ? extension : "");
    ext.TrimLeft('.');
    if (ext.IsEmpty()) return;
    CString dataHome;
    if (!GetSpecialFolderPath(CSIDL_APPDATA, dataHome) || dataHome.IsEmpty()) return;
    const std::string extUtf8 = CStringToUtf8(ext);
    if (!IsPlainExtension(extUtf8)) return;  // it names files and a MIME type
    // The shared database knows CSV; every other type is the program's own.
    const bool shared = AsciiLower(extUtf8) == "csv";
    const std::string mime = shared ? "text/csv" : AsciiLower("application/x-" + extUtf8 + "file");

    bool packageChanged = false;
    if (!shared) {
        const CString packages = dataHome + "/mime/packages";
        CreateDirectoryTree(packages);
        packageChanged = WriteIfChanged(
            packages + "/quelt-" + ext + "file.xml",
            PackageText(mime, CString(description ? description : ""), iconIndex, extUtf8));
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
    const bool entryChanged =
        WriteIfChanged(desktopPath, DesktopText(CStringToUtf8(program), types));

    int exitCode = 0;
    if (packageChanged) RunProgram("update-mime-database", {dataHome + "/mime"}, exitCode);
    if (packageChanged || entryChanged)
        RunProgram("xdg-mime", {"default", kDesktopFile, mime.c_str()}, exitCode);
}
