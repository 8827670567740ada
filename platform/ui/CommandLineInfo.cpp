/*
 * Fills the command-line fields word by word. ParseParam sends switches to ParseParamFlag and
 * other words to ParseParamNotFlag, then lets ParseLast settle the command. A switch sets the
 * shell command or the embedding and automation flags. A plain word fills the file name and then,
 * only after the print-to switch, the printer, driver and port names in that order.
 */
#include "CommandLineInfo.h"

void CCommandLineInfo::ParseParam(LPCTSTR pszParam, BOOL bFlag, BOOL bLast) {
    if (bFlag)
        ParseParamFlag(pszParam);
    else
        ParseParamNotFlag(pszParam);
    ParseLast(bLast);
}

BOOL CCommandLineInfo::IsSwitchName(const CString& name) const {
    // These are the same names ParseParamFlag acts on.
    static const char* const known[] = {"p",         "pt",       "dde",        "Automation",
                                        "Embedding", "Unregister", "Unregserver"};
    for (const char* k : known)
        if (name.CompareNoCase(k) == 0) return TRUE;
    return FALSE;
}

void CCommandLineInfo::ParseParamFlag(const char* pszParam) {
    const CString p = pszParam;
    // An unknown switch changes nothing, and a later command switch overwrites an earlier one.
    if (p.CompareNoCase("pt") == 0) {
        m_nShellCommand = FilePrintTo;
    } else if (p.CompareNoCase("p") == 0) {
        m_nShellCommand = FilePrint;
    } else if (p.CompareNoCase("Unregister") == 0 || p.CompareNoCase("Unregserver") == 0) {
        m_nShellCommand = AppUnregister;
    } else if (p.CompareNoCase("dde") == 0) {
        m_nShellCommand = FileDDE;
    } else if (p.CompareNoCase("Embedding") == 0) {
        m_bRunEmbedded = TRUE;
        m_bShowSplash = FALSE;
    } else if (p.CompareNoCase("Automation") == 0) {
        m_bRunAutomated = TRUE;
        m_bShowSplash = FALSE;
    }
}

void CCommandLineInfo::ParseParamNotFlag(const char* pszParam) {
    // Extra words are ignored: "a.txt b.txt" keeps only a.txt.
    if (m_strFileName.IsEmpty())
        m_strFileName = pszParam;
    else if (m_nShellCommand == FilePrintTo && m_strPrinterName.IsEmpty())
        m_strPrinterName = pszParam;
    else if (m_nShellCommand == FilePrintTo && m_strDriverName.IsEmpty())
        m_strDriverName = pszParam;
    else if (m_nShellCommand == FilePrintTo && m_strPortName.IsEmpty())
        m_strPortName = pszParam;
}

void CCommandLineInfo::ParseLast(BOOL bLast) {
    // A file name with no command switch means open it. "a.txt" alone ends as FileOpen, while "/p
    // a.txt" stays FilePrint.
    if (bLast && m_nShellCommand == FileNew && !m_strFileName.IsEmpty())
        m_nShellCommand = FileOpen;
}
