#pragma once
// CCommandLineInfo: what the command line asks for, word by word. A word is a switch when it
// begins with '-', or with '/' when the rest names a known switch and no file of that name
// exists (Linux paths begin with '/'). The first other word is the file to open; with the
// print-to switch the next ones name the printer, the driver and the port.
#include "CString.h"

class CCommandLineInfo {
public:
    enum { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppUnregister, FileNothing = -1 };

    CCommandLineInfo() = default;
    virtual ~CCommandLineInfo() = default;

    // One word (a switch without its '-' or '/'); bLast for the last word.
    virtual void ParseParam(LPCTSTR pszParam, BOOL bFlag, BOOL bLast);
    // Whether a word after '/' names a switch (the class library's: p, pt, dde, Automation,
    // Embedding, Unregister, Unregserver; case ignored).
    virtual BOOL IsSwitchName(const CString& name) const;

    BOOL m_bShowSplash = TRUE;
    BOOL m_bRunEmbedded = FALSE;
    BOOL m_bRunAutomated = FALSE;
    int m_nShellCommand = FileNew;
    CString m_strFileName;
    CString m_strPrinterName;
    CString m_strDriverName;
    CString m_strPortName;

protected:
    void ParseParamFlag(const char* pszParam);
    void ParseParamNotFlag(const char* pszParam);
    void ParseLast(BOOL bLast);
};
