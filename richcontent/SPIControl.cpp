/*
 * Holds the process's image plug-ins: LoadFolder loads the import plug-ins of a folder into
 * m_plugins, and LoadPicture offers a file's first 2048 bytes to each plug-in in load order.
 * LoadDib turns the blocks of the first plug-in that delivers into a DIB and frees them.
 * SetSusiePluginFolder records the folder that LoadSusiePluginFolder later loads into the shared
 * set.
 */
#include "SPIControl.h"

#include <malloc.h>

#include <cstdlib>
#include <cstring>

#include "DibReader.h"
#include "File.h"
#include "FileSystem.h"

namespace {

constexpr UINT kHeadSize = 2048;

CString g_pluginFolder;

}  // namespace

CSPIControl::CSPIControl() = default;
CSPIControl::~CSPIControl() = default;

int CSPIControl::OnAddPlugin(const CString&, void*, int) { return 1; }

int CSPIControl::LoadFolder(const CString& folder) {
    // Plug-ins run as the program: only from a folder the user named in full, never from the
    // current folder.
    if (folder.IsEmpty() || folder[0] != '/') return 0;
    CString base = folder;
    // A trailing slash is added to every folder except "/" itself, so "/opt/spi" becomes
    // "/opt/spi/".
    if (base.GetLength() > 1 && base[base.GetLength() - 1] != '/') base += "/";
    std::vector<FileFindData> found;
    if (!FindFiles(base + "*.spi", found) || found.empty()) return 0;
    const std::size_t before = m_plugins.size();
    int added = 0;
    for (const FileFindData& entry : found) {
        CSPICore core;
        if (!core.Load(base + entry.cFileName)) continue;
        if (!(core.GetType() & m_typeMask)) continue;
        bool duplicate = false;
        // Only plug-ins held before this call are compared, by name without regard to case.
        for (std::size_t i = 0; i < before; ++i)
            if (m_plugins[i].GetName().CompareNoCase(core.GetName()) == 0) duplicate = true;
        if (duplicate) continue;
        const CString name = core.GetName();
        m_plugins.push_back(std::move(core));
        // The position is the new plug-in's index, and the return value is not used.
        OnAddPlugin(name, nullptr, static_cast<int>(m_plugins.size()) - 1);
        ++added;
    }
    m_plugins.shrink_to_fit();
    return added;
}

int CSPIControl::GetPatternCount() const {
    int count = 0;
    for (const CSPICore& core : m_plugins) count += core.GetPatternCount();
    return count;
}

int CSPIControl::LoadPicture(const CString& path, void** info, void** bits, SusiePictureInfo* picture) {
    if (path.IsEmpty() || !info || !bits) return 8;
    // The head past the end of a short file is zeros.
    char head[kHeadSize] = {};
    try {
        CFile file;
        if (!file.Open(path, CFile::modeRead | CFile::typeBinary)) return 6;
        file.Read(head, kHeadSize);
    } catch (const CException&) {
        return 6;
    }
    for (CSPICore& core : m_plugins) {
        // A plug-in that claims the file but fails to decode it lets the next one try.
        if (core.IsSupported(path, head) != 1) continue;
        if (core.GetPicture(path, info, bits, m_callback, m_callbackData) != 0) continue;
        if (picture) {
            // The info is zeroed first, so fields the plug-in leaves unset, hInfo among them, are
            // zero; LoadDib frees hInfo.
            std::memset(picture, 0, sizeof *picture);
            core.GetPictureInfo(path, picture);
        }
        return 0;
    }
    return 2;
}

BOOL CSPIControl::LoadDib(const CString& path, CDibPicture& dib) {
    // Without any plug-in patterns, the file is never opened.
    if (GetPatternCount() == 0) return FALSE;
    void* info = nullptr;
    void* bits = nullptr;
    SusiePictureInfo picture{};
    if (LoadPicture(path, &info, &bits, &picture) != 0) return FALSE;
    // The blocks' sizes are what the allocator gave the plug-in: reads never pass them.
    const BOOL read = info && bits &&
                      ReadDib(info, malloc_usable_size(info), bits, malloc_usable_size(bits), dib);
    // All three blocks are freed whether or not the read succeeded, and free on a null pointer
    // does nothing.
    std::free(info);
    std::free(bits);
    std::free(picture.hInfo);
    return read;
}

CSPIControl& GetSusiePlugins() {
    static CSPIControl plugins;
    return plugins;
}

void SetSusiePluginFolder(const CString& folder) { g_pluginFolder = folder; }

void LoadSusiePluginFolder() { GetSusiePlugins().LoadFolder(g_pluginFolder); }
