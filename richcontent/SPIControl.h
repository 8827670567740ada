#pragma once
// CSPIControl: the set of loaded image plug-ins, asked in turn for a picture the imaging library
// cannot read. One set serves the whole process; plug-ins stay loaded until it ends.
#include <vector>

#include "CString.h"
#include "Object.h"
#include "SPICore.h"

struct CDibPicture;

class CSPIControl : public CObject {
public:
    CSPIControl();
    ~CSPIControl() override;

    // Loads every import plug-in ("*.spi") of an absolute folder that the set has no plug-in of
    // the same name for; returns the number added. An empty or relative folder loads nothing.
    int LoadFolder(const CString& folder);
    // The (pattern, description) pairs over all plug-ins.
    int GetPatternCount() const;
    // 0 when a plug-in delivered the picture's two blocks (the caller frees them), 2 when none
    // did, 6 when the file cannot be read, 8 when the path or an output is missing.
    int LoadPicture(const CString& path, void** info, void** bits, SusiePictureInfo* picture);
    // The picture a plug-in delivers, read from its DIB; FALSE when none does or it lies.
    BOOL LoadDib(const CString& path, CDibPicture& dib);
    // Told of each plug-in kept.
    virtual int OnAddPlugin(const CString& name, void* data, int position);

    int GetSize() const { return static_cast<int>(m_plugins.size()); }
    const CSPICore& GetAt(int i) const { return m_plugins[static_cast<std::size_t>(i)]; }

private:
    std::vector<CSPICore> m_plugins;
    SusieProgress m_callback = nullptr;
    std::intptr_t m_callbackData = 0;
    int m_typeMask = 1;  // import plug-ins only
};

CSPIControl& GetSusiePlugins();
// The folder the start-up and the options page load from.
void SetSusiePluginFolder(const CString& folder);
void LoadSusiePluginFolder();
