// Paths taken from files: absolute and relative forms, the settings file beside a card file, a
// path's extension and its file URL.
//
// Input: a base path, a 0 byte, the other path.
//
// Promises, by the path rules with '/' as the separator (texts stepped a character at a time, so
// that a trail byte is never taken for a separator or a dot):
// - an absolute path of a relative text is taken from the base's folder: "./x" and a text
//   without "../" are joined to the folder, leading "../" steps cut the folder once each (a '\'
//   of the text reading as '/'); from an absolute base the result is absolute, and steps above
//   the root stop there;
// - the relative link of two files in one folder is the bare file name, and for two plain
//   absolute paths taking it from the base gives the target back, folder names comparing
//   exactly as the file system compares them;
// - the settings file's name replaces the file name's extension by "qcv" (a name without one
//   gets "qcv" appended; "qcv" itself stays), and "qcj" likewise; a '.' of a folder is no
//   extension;
// - the extension is the text after the file name's last '.';
// - the file URL percent-encodes the path's UTF-8 but for the unreserved bytes and '/'.
#include "Codec932.h"
#include "FuzzSupport.h"
#include "PathUtil.h"
#include "PropertyFileNames.h"

namespace {

using quelt_fuzz::FindChar932;

// The last character c, stepping by character; npos when none.
std::size_t FindLast(std::string_view s, char c) {
    std::size_t last = std::string_view::npos;
    for (std::size_t at = FindChar932(s, c); at != std::string_view::npos; at = FindChar932(s, c, at + 1)) last = at;
    return last;
}

// The first "../" starting on a character; npos when none.
std::size_t FindUp(std::string_view s) {
    for (std::size_t at = FindChar932(s, '.'); at != std::string_view::npos; at = FindChar932(s, '.', at + 1))
        if (s.compare(at, 3, "../") == 0) return at;
    return std::string_view::npos;
}

std::string Join(const std::string& folder, const std::string& rest) {
    return !folder.empty() && folder.back() == '/' ? folder + rest : folder + "/" + rest;
}

std::string AbsoluteByRule(const std::string& base, std::string rel) {
    const std::size_t slash = FindLast(base, '/');
    const std::string folder = slash == std::string::npos ? base : base.substr(0, slash);
    for (std::size_t at = FindChar932(rel, '\\'); at != std::string::npos; at = FindChar932(rel, '\\', at + 1)) rel[at] = '/';
    if (rel.compare(0, 2, "./") == 0) return Join(folder, rel.substr(2));
    if (FindUp(rel) == std::string::npos) return Join(folder, rel);
    std::size_t ups = 0;
    while (rel.compare(ups * 3, 3, "../") == 0) ++ups;
    std::string cut = folder;
    for (std::size_t i = 0; i < ups; ++i) {
        const std::size_t s = FindLast(cut, '/');
        if (s == std::string::npos) {
            if (!base.empty() && base[0] == '/') break;  // at the root
            return rel;
        }
        cut = cut.substr(0, s);
    }
    return cut + "/" + rel.substr(ups * 3);
}

// A plain absolute path: '/' first, no empty, "." or ".." segment, no '\', a file name, and no
// '/' that a lead byte takes for its trail.
bool Plain(const std::string& path) {
    if (path.size() < 2 || path[0] != '/' || path.back() == '/') return false;
    std::size_t byteSlashes = 0, charSlashes = 0;
    for (std::size_t at = FindChar932(path, '/'); at != std::string::npos; at = FindChar932(path, '/', at + 1)) ++charSlashes;
    for (const char c : path) byteSlashes += c == '/';
    if (byteSlashes != charSlashes || path.find('\\') != std::string::npos) return false;
    for (std::size_t from = 1; from <= path.size();) {
        std::size_t end = path.find('/', from);
        if (end == std::string::npos) end = path.size();
        const std::string segment = path.substr(from, end - from);
        if (segment.empty() || segment == "." || segment == "..") return false;
        from = end + 1;
    }
    return true;
}

// The '.' that starts the file name's extension, or npos.
std::size_t ExtensionDot(const std::string& path) {
    const std::size_t dot = FindLast(path, '.'), slash = FindLast(path, '/');
    return dot != std::string::npos && (slash == std::string::npos || dot > slash) ? dot : std::string::npos;
}

std::string SettingsName(const std::string& path, const char* ext) {
    const std::size_t dot = ExtensionDot(path);
    if (dot == std::string::npos) return path + ext;
    if (path.substr(dot + 1) == "qcv") return path;
    return path.substr(0, dot + 1) + ext;
}

void CheckFileUrl(const std::string& path) {
    const std::string url = FileUrlFromPath(CString(path)).ToStdString();
    FUZZ_CHECK(url.compare(0, 7, "file://") == 0, "a file URL's scheme");
    std::string decoded;
    for (std::size_t i = 7; i < url.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(url[i]);
        if (c == '%') {
            FUZZ_CHECK(i + 2 < url.size() && std::isxdigit(static_cast<unsigned char>(url[i + 1])) &&
                           std::isxdigit(static_cast<unsigned char>(url[i + 2])),
                       "a percent escape of a file URL");
            decoded += static_cast<char>(std::stoi(url.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            FUZZ_CHECK(std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/', "a byte of a file URL left bare");
            decoded += static_cast<char>(c);
        }
    }
    FUZZ_CHECK(decoded == CStringToUtf8(CString(path)), "a file URL names another path");
}

void FuzzPaths(const std::uint8_t* bytes, std::size_t size) {
    quelt_fuzz::Input in(bytes, size);
    const std::string base(in.Part());
    const std::string_view rest = in.Rest();
    const std::string other(rest.substr(0, rest.find('\0')));

    const std::string absolute = MakeAbsolutePath(CString(base), CString(other)).ToStdString();
    FUZZ_CHECK(absolute == AbsoluteByRule(base, other),
               "the absolute path " + quelt_fuzz::Hex(absolute) + ", by the rule " + quelt_fuzz::Hex(AbsoluteByRule(base, other)));
    if (!base.empty() && base[0] == '/') FUZZ_CHECK(!absolute.empty() && absolute[0] == '/', "from an absolute base a relative path");

    const std::string relative = MakeRelativeUrl(CString(base), CString(other)).ToStdString();
    const std::size_t baseSlash = FindLast(base, '/'), otherSlash = FindLast(other, '/');
    const std::string baseFolder = baseSlash == std::string::npos ? base : base.substr(0, baseSlash + 1);
    const std::string otherFolder = otherSlash == std::string::npos ? other : other.substr(0, otherSlash + 1);
    if (baseFolder == otherFolder)
        FUZZ_CHECK(relative == (otherSlash == std::string::npos ? "" : other.substr(otherSlash + 1)), "a file in the base's folder");
    if (Plain(base) && Plain(other))
        FUZZ_CHECK(MakeAbsolutePath(CString(base), CString(relative)).ToStdString() == other,
                   "the link " + relative + " taken from " + base + " leads elsewhere than " + other);

    for (const std::string* path : {&base, &other}) {
        FUZZ_CHECK(MakePropertyFileName(CString(*path)).ToStdString() == SettingsName(*path, "qcv"), "the settings file's name");
        FUZZ_CHECK(MakeJsonPropertyFileName(CString(*path)).ToStdString() == SettingsName(*path, "qcj"),
                   "the JSON settings file's name");
        const std::size_t dot = ExtensionDot(*path);
        FUZZ_CHECK(GetFileExtension(CString(*path)).ToStdString() == (dot == std::string::npos ? "" : path->substr(dot + 1)),
                   "the extension");
        CheckFileUrl(*path);
    }
}

// The path rules' examples, with '/' for the separator, worked out by hand.
void MakePathsSeeds(std::vector<std::string>& seeds) {
    using quelt_fuzz::Literal;
    seeds.push_back(Literal("/a/b/x.csv\0../c/y.png"));
    seeds.push_back(Literal("/a/b/x.csv\0./y.png"));
    seeds.push_back(Literal("/a/b/x.csv\0../../../y.png"));
    seeds.push_back(Literal("a/b/x.csv\0..\\..\\..\\y.png"));
    seeds.push_back(Literal("/data/cards/a.csv\0/data/css/s.css"));
    seeds.push_back(Literal("/Data/cards/a.csv\0/data/cards/b.csv"));
    seeds.push_back(Literal("/my.data/cards\0/my.data/cards.qcv"));
    seeds.push_back(Literal("/home/user/data/cards.csv\0../images/a.png"));
    seeds.push_back(Literal("/a/\x83\x5c/x.csv\0\x83\x5c\\y.png"));  // ソ: a trail byte 0x5C
    seeds.push_back(Literal("relative/x\0./y/../z"));
}

}  // namespace

QUELT_FUZZ_TARGET(paths, FuzzPaths, MakePathsSeeds);
