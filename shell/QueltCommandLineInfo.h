#pragma once
// CQueltCommandLineInfo: the command line as the program reads it: the class library's switches
// and file words, and the J switch that opens the file at a given card (/J25, -j25).
#include "Collections.h"
#include "CommandLineInfo.h"

class CQueltCommandLineInfo : public CCommandLineInfo {
public:
    void ParseParam(LPCTSTR pszParam, BOOL bFlag, BOOL bLast) override;
    // "J…" (any case) is a switch too.
    BOOL IsSwitchName(const CString& name) const override;
    // A word that is no switch: the first is the file; after print-to the next ones name the
    // printer, the driver and the port; the others are only listed.
    void AddFileParam(LPCTSTR pszParam);

    // 1 when a J switch was given.
    int m_bCardNumber = 0;
    // The card to show first: the number after J, 0 when none stands there or it is not a card
    // number (below 1, or beyond the range of an int).
    int m_nCardNumber = 0;
    // Every word that became a file word (the printer, driver and port names excepted).
    CStringArray m_FileNames;
};
