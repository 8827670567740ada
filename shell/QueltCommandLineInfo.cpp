#include "QueltCommandLineInfo.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

// The decimal number at the start of the text (leading blanks and a sign allowed, digits up to
// the first other character); 0 when none stands there, when it is below 1 or out of range.
int CardNumber(const char* text) {
    errno = 0;
    char* end = nullptr;
    const long long n = std::strtoll(text, &end, 10);
    if (end == text || errno == ERANGE || n < 1 || n > INT_MAX) return 0;
    return static_cast<int>(n);
}

}  // namespace

BOOL CQueltCommandLineInfo::IsSwitchName(const CString& name) const {
    if (!name.IsEmpty() && (name[0] == 'J' || name[0] == 'j')) return TRUE;
    return CCommandLineInfo::IsSwitchName(name);
}

void CQueltCommandLineInfo::ParseParam(LPCTSTR pszParam, BOOL bFlag, BOOL bLast) {
    if (bFlag)
        ParseParamFlag(pszParam);
    else
        AddFileParam(pszParam);
    ParseLast(bLast);
    if (bFlag && pszParam[0] && pszParam[1] && (pszParam[0] == 'J' || pszParam[0] == 'j')) {
        m_bCardNumber = 1;
        m_nCardNumber = CardNumber(pszParam + 1);
    }
}

void CQueltCommandLineInfo::AddFileParam(LPCTSTR pszParam) {
    if (m_strFileName.IsEmpty()) {
        m_strFileName = pszParam;
    } else if (m_nShellCommand == FilePrintTo && m_strPrinterName.IsEmpty()) {
        m_strPrinterName = pszParam;
        return;
    } else if (m_nShellCommand == FilePrintTo && m_strDriverName.IsEmpty()) {
        m_strDriverName = pszParam;
        return;
    } else if (m_nShellCommand == FilePrintTo && m_strPortName.IsEmpty()) {
        m_strPortName = pszParam;
        return;
    }
    m_FileNames.Add(pszParam);
}
