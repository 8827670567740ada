#pragma once
// CVersionInfo: the version check. It downloads the maker's version file (System\VersionServer
// followed by "/soft/verup.txt"), finds this product's line in it and compares the release date
// there with the program file's date. The file is read in whichever Japanese encoding it is
// written; a body that is in none of them, binary, or larger than 1 MiB counts as a failed
// download.
//
// A product's line: the product word, a comma, the latest version, a comma, the release date as
// year/month/day, a comma, a notice.
#include "CString.h"
#include "Time.h"

class CVersionInfo {
public:
    enum Result { kNewer, kNotNewer, kFailed };

    // On failure the message has been shown (none when the user cancelled the download).
    Result CheckForNewVersion(LPCTSTR product);
    // 1 when the download succeeded and the product's line was found.
    BOOL FindProductLine(LPCTSTR product);
    BOOL Download();
    // Field n of the product's line (the text after the n-th comma up to the next); empty when
    // the line has fewer commas.
    CString GetField(int n) const;
    CString GetLatestVersion() const { return GetField(1); }
    CString GetNotice() const { return GetField(3); }
    // Field 2 as a date at 00:00:00: year, month and day the decimal values at the start of the
    // texts before the first '/', between it and the last one, and after that (0 when a text
    // does not begin with digits); years 2001 to 9999, a real day of its month.
    BOOL GetReleaseDate(CTime& date) const;
    static BOOL ParseReleaseDate(const CString& text, CTime& date);
    // The downloaded text (code page 932, LF line ends).
    const CString& GetText() const { return m_strText; }

    // The addresses on the maker's server; empty while no server is set.
    static CString VersionFileUrl();
    static CString ProductPageUrl();

private:
    CString m_strLine;
    CString m_strText;
    BOOL m_bCancelled = FALSE;  // the last download ended by the user's cancel
};
