#pragma once
// CTextFile: a card file's text, read and written line by line in code page 932 whatever the
// file's own encoding (0 Shift_JIS, 1 JIS, 2 EUC-JP, 3 UTF-8; 4 and 5 undecided, read and
// written as Shift_JIS).
//
// Reading detects the encoding and the form of the line ends (the first line end decides) when
// the file is opened, reads in large blocks, turns CR LF into LF, converts whole blocks of lines
// and hands out one physical line at a time, with its line feed. Only a 0x1A that is the file's
// very last byte ends the text; one anywhere else is data.
// UTF-8 is read with the JIS forms of the seven look-alike characters (see cp932::LookAlikes)
// taken as their code page forms, which are not lost characters.
// Writing converts from code page 932, writes each LF as CR LF (or leaves it a LF, when the
// line ends are set so), begins a UTF-8 file with the byte-order mark when it is set to, and
// buffers; a file opened with modeCreate replaces the old one only on a successful Close() (see
// CFile). Where the encoding has two forms of a character, the writer gives the forms it is set
// to: a UTF-8 file's look-alikes, a JIS file's kana runs.
#include <string>
#include <string_view>

#include "Codec932.h"
#include "File.h"
#include "JisShiftState.h"

class CTextFile : public CFile {
public:
    CTextFile() = default;
    ~CTextFile() override;

    BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;
    void Close() override;
    void Abort() override;

    // Goes back to the start of the file open, to read it again from its first line: the same
    // file, whatever its name holds by now.
    void Rewind();
    // Called once by the loader before the first line; does nothing.
    virtual void BeforeFirstLine() {}
    // The next physical line, converted, with its line feed (none on a last line without one),
    // in a heap buffer that grows as needed. FALSE at the end of the file.
    virtual BOOL ReadString(char*& buffer, int& size);
    // The next physical line as it is in the file (no conversion), with a line feed appended.
    virtual BOOL ReadLine(CString& text);
    // Converts the code page 932 text to the file's encoding and writes it.
    virtual void WriteString(const CString& text) { WriteText(text.View()); }
    void WriteText(std::string_view text);
    // Replaces out by the text converted to the file's encoding and forms, its line ends left as
    // they are; false (out untouched) for an encoding written as the text is. Changes nothing,
    // so several threads may convert their own texts at once.
    bool ConvertText(std::string_view text, std::string& out, int& lost) const;
    // Writes bytes already in this file's encoding, CR LF line ends included (ConvertText of a
    // text of whole lines); lost counts into WriteLost().
    void WriteEncoded(std::string_view bytes, int lost);

    // The next physical line, converted, with its line feed; the view stays valid until the next
    // call. FALSE at the end of the file.
    BOOL NextLine(std::string_view& line);

    int GetEncoding() const { return m_code; }
    void SetEncoding(int code) { m_code = code; }
    // Whether the line ends are bare LFs: read, whether the file's first line end is a LF not
    // after a CR (a file without any line end counts as CR LF); written, whether each LF stays
    // one instead of becoming CR LF (not at first).
    bool HasLfLineEnds() const { return m_lfLineEnds; }
    void SetLfLineEnds(bool lf) { m_lfLineEnds = lf; }
    // Whether a JIS file's half-width katakana are in runs opened by ESC ( I rather than SO:
    // read, the form of the first run read (false before any); written, the form of every run
    // (SO ... SI at first).
    bool HasKanaEscape() const;
    void SetKanaEscape(bool escape) { m_kanaEscape = escape; }
    // The look-alike characters that UTF-8 is written in their JIS forms (a mask of
    // cp932::LookAlikes; none at first).
    void SetJisForms(unsigned mask) { m_jisForms = mask; }
    // What the reading so far met of the look-alike characters.
    const cp932::LookAlikes& ReadLookAlikes() const { return m_lookAlikes; }
    // Reading a file longer than limit bytes (0, the default: no limit), the detection checks
    // only that many first bytes for UTF-8. When they decide UTF-8, Utf8Unchecked() is true: the
    // caller checks the rest (IsWellFormedUtf8) and, when it is not well-formed, reads the file
    // in Utf8Fallback(), the encoding a whole check would have given. Set before Open.
    void SetUtf8CheckLimit(ULONGLONG limit) { m_utf8CheckLimit = limit; }
    bool Utf8Unchecked() const { return m_utf8Unchecked; }
    int Utf8Fallback() const { return m_utf8Fallback; }
    // The file began with a UTF-16 byte-order mark (it is not read then).
    bool HasUtf16Mark() const { return m_utf16Mark; }
    // Read, whether the file began with the UTF-8 byte-order mark (EF BB BF); written, whether a
    // UTF-8 file begins with it (not at first; a file of another encoding never does).
    bool HasUtf8Mark() const { return m_utf8Mark; }
    void SetUtf8Mark(bool mark) { m_utf8Mark = mark; }
    // Characters that reading could not convert to code page 932, and characters that writing
    // could not convert to the file's encoding.
    int ReadLost() const { return m_readLost; }
    int WriteLost() const { return m_writeLost; }
    // Bytes of the file read so far.
    ULONGLONG RawPosition() const { return m_rawRead; }
    ULONGLONG FileLength() const { return m_length; }

private:
    // Forgets what was read, as before the first line.
    void ResetReading();
    bool FillLines();
    void Convert(std::string_view raw, std::string& out);
    // Appends to out the bytes that WriteText writes for a text of whole lines: converted,
    // each LF as CR LF unless the line ends are LFs.
    void EncodeText(std::string_view text, std::string& out, int& lost) const;
    void FlushOut();
    void WriteOut(std::string_view bytes);

    int m_code = 0;
    bool m_writing = false;
    bool m_utf16Mark = false;
    bool m_utf8Mark = false;
    bool m_markWritten = false;  // writing: the mark, or the first bytes without it, are out
    ULONGLONG m_utf8CheckLimit = 0;
    bool m_utf8Unchecked = false;
    int m_utf8Fallback = 0;
    bool m_lfLineEnds = false;
    bool m_kanaEscape = false;
    unsigned m_jisForms = 0;
    cp932::LookAlikes m_lookAlikes;
    bool m_first = true;
    bool m_eof = false;
    ULONGLONG m_length = 0;
    ULONGLONG m_rawRead = 0;
    int m_readLost = 0;
    int m_writeLost = 0;
    ULONGLONG m_written = 0;      // bytes written to the file
    ULONGLONG m_writtenBack = 0;  // of which the disk was asked to start writing
    CJisShiftState m_jis;
    std::string m_raw;    // bytes read and not yet converted
    std::string m_lines;  // converted lines, handed out from m_linePos
    std::size_t m_linePos = 0;
    std::string m_out;   // bytes waiting to be written
    std::string m_line;  // ReadString's and ReadLine's line
};

// Whether the bytes are well-formed UTF-8 as the encoding detection judges it: sequences of one
// to four bytes (leads up to 0xF4, overlong forms accepted), none cut at the end.
bool IsWellFormedUtf8(std::string_view text);
// Turns CR LF into LF in place from the position on; a CR not followed by LF stays.
void CrLfToLf(std::string& s, std::size_t from = 0);
// The same over n bytes at b; returns the bytes left.
std::size_t CrLfToLf(char* b, std::size_t n, std::size_t from = 0);
// Converts text of whole lines read in the encoding (any but JIS, whose shift state runs from line
// to line) to code page 932 in out; returns the characters that could not be converted. UTF-8's
// look-alike characters are read as their code page forms and counted in lookAlikes, when given.
int ConvertToCp932(int encoding, std::string_view raw, std::string& out,
                   cp932::LookAlikes* lookAlikes = nullptr);
