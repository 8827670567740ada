#pragma once
// What printing asks of the application: the program-wide label sheets, read on first use.
class CPrintLabelList;

class IPrintHost {
public:
    virtual ~IPrintHost() = default;
    // The label sheets, loaded when the list is still empty.
    virtual CPrintLabelList& LoadLabelDefinitions() = 0;
};

// The host the application installs at start-up (none: printing uses no label sheet); returns
// the previous one.
IPrintHost* SetPrintHost(IPrintHost* host);
IPrintHost* GetPrintHost();
