#pragma once
// CSPICore: one loaded image plug-in: its module, name, type code and file patterns, and the
// calls the program makes to it.
#include <vector>

#include "CString.h"
#include "SusiePlugin.h"

class CSPICore {
public:
    CSPICore() = default;
    ~CSPICore();
    CSPICore(CSPICore&& other) noexcept;
    CSPICore& operator=(CSPICore&& other) noexcept;
    CSPICore(const CSPICore&) = delete;
    CSPICore& operator=(const CSPICore&) = delete;

    // Loads the module at an absolute path; 0 when it cannot be loaded or lacks GetPluginInfo.
    BOOL Load(const CString& path);
    void Free();

    // The plug-in's answer for the file and its first 2048 bytes; 0 without IsSupported.
    int IsSupported(const CString& path, const void* head);
    // The picture's two blocks; a failure at offset 0 is tried once more at offset 128.
    // -1 without GetPicture.
    int GetPicture(const CString& path, void** info, void** bits, SusieProgress callback,
                   std::intptr_t data);
    // The same retry; -1 without GetPictureInfo.
    int GetPictureInfo(const CString& path, SusiePictureInfo* picture);
    // The pair asked from the plug-in; FALSE past its last.
    BOOL GetPatternPair(int i, CString& pattern, CString& description, int length);

    const CString& GetPath() const { return m_path; }
    const CString& GetName() const { return m_name; }
    int GetType() const { return m_type; }
    int GetPatternCount() const { return static_cast<int>(m_patterns.size()); }
    const std::vector<CString>& GetPatterns() const { return m_patterns; }

private:
    void* m_module = nullptr;
    CString m_path;
    CString m_name;
    int m_type = 0;
    std::vector<CString> m_patterns;
    std::vector<CString> m_descriptions;
    SusieGetPluginInfo m_getPluginInfo = nullptr;
    SusieIsSupported m_isSupported = nullptr;
    SusieGetPictureInfo m_getPictureInfo = nullptr;
    SusieGetPicture m_getPicture = nullptr;
    void* m_otherEntries[5] = {};  // GetPreview, GetArchiveInfo, GetFileInfo, GetFile, ConfigurationDlg
};

// The type code of a plug-in's version text: IN 1, IM 129, XN 4, XM 132, AN 2, AM 130, CN 16,
// EN 32, else 0.
int SusiePluginType(const CString& version);
