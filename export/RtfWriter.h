#pragma once
// RtfWriter: a minimal RTF document: the header (code page 932 and font 0 as the default, font
// table in the Japanese character set, colour table, A4 paper), then text runs with bold
// switches, paragraph and page breaks, and the closing brace. The file is written in binary
// through CStreamFile, so an older file at the path stays until the new one is complete; write
// failures throw CHaskoFileException. Its line ends are single LF characters.
#include <vector>

#include "CString.h"
#include "StreamFile.h"
#include "WinTypes.h"

class RtfWriter {
public:
    RtfWriter();
    ~RtfWriter() = default;

    // Replaces font 0 of the font table.
    void SetFontName(const CString& face);
    // Opens the file for binary writing and writes the header: 1, or 0 when it cannot be created
    // (the system's reason then in 'reason', when given).
    int Open(const CString& path, CString* reason = nullptr);
    int WriteHeader();
    // A blank, then the converted text.
    int WriteText(const CString& text);
    int SetBold(BOOL on);
    // "\fs" and twice the size in points.
    int SetFontSize(int points);
    int Par();
    int Page();
    // "}" and LF, then the file is closed (and takes the place of an older one).
    int Close();

    // RTF text of code page 932 text: each double-byte character as two "\'hh" escapes, CR LF as
    // LF "\par" and a blank, "\", "{" and "}" escaped; other bytes as they are.
    static CString EscapeText(const CString& text);
    static void AppendEscaped(std::string& out, std::string_view text);

private:
    void Put(std::string_view bytes);

    CStreamFile m_file;
    std::vector<CString> m_fonts;
    std::vector<unsigned> m_colours;  // 0x00BBGGRR
};
