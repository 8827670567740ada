#include "SPICore.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>

#include "Paths.h"
#include "ReadOpen.h"

namespace {

// Plug-ins that report more pairs than this are taken to be looping.
constexpr int kMaxPatternPairs = 256;

// A text the plug-in wrote into a buffer, up to its first zero or the buffer's end.
CString BufferText(const char* buffer, std::size_t size) {
    return CString(std::string_view(buffer, strnlen(buffer, size)));
}

void FreeBlock(void** block) {
    if (block && *block) {
        std::free(*block);
        *block = nullptr;
    }
}

// "/proc/self/fd/N", the name of an open descriptor.
std::string DescriptorName(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// The files of the modules loaded, each opened through the one open of a name and loaded by its
// descriptor's name. The loader keeps a module's name and answers a later load of that name with
// that module, so the descriptor stays open for the rest of the process, that no other file
// takes its number, and a file loaded again is loaded by the same name.
struct ModuleFile {
    dev_t dev;
    ino_t ino;
    int fd;
};
std::mutex g_moduleFilesLock;
std::vector<ModuleFile> g_moduleFiles;

// Loads the module of the file open on the descriptor, which it takes; null when it is no
// module.
void* LoadModuleFile(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return nullptr;
    }
    const std::lock_guard<std::mutex> hold(g_moduleFilesLock);
    for (const ModuleFile& known : g_moduleFiles) {
        if (known.dev != st.st_dev || known.ino != st.st_ino) continue;
        ::close(fd);
        return dlopen(DescriptorName(known.fd).c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    void* module = dlopen(DescriptorName(fd).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module)
        g_moduleFiles.push_back({st.st_dev, st.st_ino, fd});
    else
        ::close(fd);
    return module;
}

}  // namespace

int SusiePluginType(const CString& version) {
    if (version.GetLength() <= 3 || version.Left(2) != "00") return 0;
    const CString kind = version.Mid(2, 2);
    static const struct {
        const char* text;
        int type;
    } kinds[] = {{"IN", 1}, {"IM", 129}, {"XN", 4}, {"XM", 132},
                 {"AN", 2}, {"AM", 130}, {"CN", 16}, {"EN", 32}};
    for (const auto& k : kinds)
        if (kind == k.text) return k.type;
    return 0;
}

CSPICore::~CSPICore() { Free(); }

CSPICore::CSPICore(CSPICore&& other) noexcept { *this = std::move(other); }

CSPICore& CSPICore::operator=(CSPICore&& other) noexcept {
    if (this == &other) return *this;
    Free();
    m_module = std::exchange(other.m_module, nullptr);
    m_path = other.m_path;
    m_name = other.m_name;
    m_type = other.m_type;
    m_patterns = std::move(other.m_patterns);
    m_descriptions = std::move(other.m_descriptions);
    m_getPluginInfo = std::exchange(other.m_getPluginInfo, nullptr);
    m_isSupported = std::exchange(other.m_isSupported, nullptr);
    m_getPictureInfo = std::exchange(other.m_getPictureInfo, nullptr);
    m_getPicture = std::exchange(other.m_getPicture, nullptr);
    std::memcpy(m_otherEntries, other.m_otherEntries, sizeof m_otherEntries);
    std::memset(other.m_otherEntries, 0, sizeof other.m_otherEntries);
    return *this;
}

void CSPICore::Free() {
    if (m_module) dlclose(m_module);
    m_module = nullptr;
    m_path.Empty();
    m_name.Empty();
    m_type = 0;
    m_patterns.clear();
    m_descriptions.clear();
    m_getPluginInfo = nullptr;
    m_isSupported = nullptr;
    m_getPictureInfo = nullptr;
    m_getPicture = nullptr;
    std::memset(m_otherEntries, 0, sizeof m_otherEntries);
}

BOOL CSPICore::Load(const CString& path) {
    Free();
    std::string fsPath;
    // Only a full path: a bare name would make the loader search its own folders.
    if (path.IsEmpty() || path[0] != '/' || !ToFsPath(path, fsPath)) return FALSE;
    // The module is read as every file a name leads to is, never through another user's link,
    // and the loader reads the very file looked at.
    CNameStamp verdict;
    const int fd = CReadOpen::Open(path, verdict);
    if (fd < 0) return FALSE;
    m_module = LoadModuleFile(fd);
    if (!m_module) return FALSE;
    m_path = path;
    m_name = path.Mid(path.ReverseFind('/') + 1);
    m_getPluginInfo = reinterpret_cast<SusieGetPluginInfo>(dlsym(m_module, "GetPluginInfo"));
    if (!m_getPluginInfo) {
        Free();
        return FALSE;
    }
    char version[9] = {};
    m_getPluginInfo(0, version, sizeof version - 1);
    m_type = SusiePluginType(BufferText(version, sizeof version - 1));
    m_isSupported = reinterpret_cast<SusieIsSupported>(dlsym(m_module, "IsSupported"));
    m_getPictureInfo = reinterpret_cast<SusieGetPictureInfo>(dlsym(m_module, "GetPictureInfo"));
    m_getPicture = reinterpret_cast<SusieGetPicture>(dlsym(m_module, "GetPicture"));
    const char* others[] = {"GetPreview", "GetArchiveInfo", "GetFileInfo", "GetFile", "ConfigurationDlg"};
    for (int i = 0; i < 5; ++i) m_otherEntries[i] = dlsym(m_module, others[i]);
    for (int n = 0; n < kMaxPatternPairs; ++n) {
        CString pattern, description;
        if (!GetPatternPair(n, pattern, description, 256)) break;
        m_patterns.push_back(pattern);
        m_descriptions.push_back(description);
    }
    return TRUE;
}

BOOL CSPICore::GetPatternPair(int i, CString& pattern, CString& description, int length) {
    if (!m_getPluginInfo || length < 1) return FALSE;
    std::string buffer(static_cast<std::size_t>(length) + 1, '\0');
    if (m_getPluginInfo(2 * i + 2, buffer.data(), length) <= 0) return FALSE;
    pattern = BufferText(buffer.data(), static_cast<std::size_t>(length));
    std::fill(buffer.begin(), buffer.end(), '\0');
    m_getPluginInfo(2 * i + 3, buffer.data(), length);
    description = BufferText(buffer.data(), static_cast<std::size_t>(length));
    return TRUE;
}

namespace {

// The picture, opened through the one open of a name (never through another user's link), and
// named to the plug-in by the descriptor held, so that the plug-in reads the very file looked
// at and never a name of its own choosing. Empty where the file cannot be opened.
class HeldPicture {
public:
    explicit HeldPicture(const CString& path) {
        CNameStamp verdict;
        m_fd = CReadOpen::Open(path, verdict);
        if (m_fd >= 0) m_name = DescriptorName(m_fd);
    }
    ~HeldPicture() {
        if (m_fd >= 0) ::close(m_fd);
    }
    HeldPicture(const HeldPicture&) = delete;
    HeldPicture& operator=(const HeldPicture&) = delete;
    const std::string& Name() const { return m_name; }

private:
    int m_fd = -1;
    std::string m_name;
};

}  // namespace

int CSPICore::IsSupported(const CString& path, const void* head) {
    if (!m_isSupported) return 0;
    const HeldPicture held(path);
    if (held.Name().empty()) return 0;
    return m_isSupported(held.Name().c_str(), reinterpret_cast<std::intptr_t>(head));
}

int CSPICore::GetPicture(const CString& path, void** info, void** bits, SusieProgress callback,
                         std::intptr_t data) {
    if (!m_getPicture) return -1;
    const HeldPicture held(path);
    if (held.Name().empty()) return -1;
    const std::string& fsPath = held.Name();
    *info = *bits = nullptr;
    int result = m_getPicture(fsPath.c_str(), 0, 0, info, bits, callback, data);
    if (result == 0 || result == 1) return result;
    // A picture behind a 128-byte header.
    FreeBlock(info);
    FreeBlock(bits);
    result = m_getPicture(fsPath.c_str(), 128, 0, info, bits, callback, data);
    if (result != 0) {
        FreeBlock(info);
        FreeBlock(bits);
    }
    return result;
}

int CSPICore::GetPictureInfo(const CString& path, SusiePictureInfo* picture) {
    if (!m_getPictureInfo) return -1;
    const HeldPicture held(path);
    if (held.Name().empty()) return -1;
    const std::string& fsPath = held.Name();
    if (m_getPictureInfo(fsPath.c_str(), 0, 0, picture) == 0) return 0;
    if (picture->hInfo) {
        std::free(picture->hInfo);
        picture->hInfo = nullptr;
    }
    return m_getPictureInfo(fsPath.c_str(), 128, 0, picture);
}
