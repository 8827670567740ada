#pragma once
// RtfTemplateExporter: fills item values into an RTF template. A marker "%[item name]" is the
// last word of an innermost group (a group holding no other group); a word processor may spread
// it over several consecutive groups, with the Japanese part of the name as "\'hh" escapes in a
// group of its own: the groups from the marker's first to its last become one group, with the
// formatting of the last group that held escaped name text. Everything else is copied byte for
// byte. The template is read in one pass; memory is bounded by its largest group.
#include <string>
#include <string_view>

#include "CString.h"
#include "RtfGroupWords.h"

class CQueltData;
class CStreamFile;

class RtfTemplateExporter {
public:
    explicit RtfTemplateExporter(const CQueltData& data) : m_data(data) {}

    // Fills the template for the card at the display index into the output: 1 done, 0 when a
    // file cannot be opened, read or written (the message has been shown; an older output file
    // then stays); a write the user declines throws CUserException, as the save routine does (see
    // COutputLeave). Text left open at the template's end (a group never closed, a marker whose
    // "]" never comes) is written unchanged with a warning that names the template.
    int Fill(int displayIndex, const CString& templatePath, const CString& outputPath);

    // The value of the first item named exactly so on the card, as RTF text; empty when no item
    // has that name.
    CString LookupValue(std::string_view name, int displayIndex) const;
    // Past leading CR and LF: a word not beginning with a backslash is text as it is (false);
    // otherwise the bytes of its "\'hh" escapes, in order (true).
    static bool DecodeHexWord(std::string_view word, std::string& text);

private:
    // One byte of the template.
    void Take(char c);
    // A run of template bytes: what lies between braces moves as a whole.
    void TakeBytes(const char* bytes, std::size_t size);
    void GroupComplete();
    void MarkerGroupComplete();
    void Emit(std::string_view bytes);
    void Flush();

    const CQueltData& m_data;
    int m_card = 0;
    CStreamFile* m_out = nullptr;
    std::string m_outBuffer;
    std::string m_group;  // from the open "{" (of the marker's first group while one is open)
    bool m_inGroup = false;
    bool m_markerOpen = false;
    std::size_t m_markerPos = 0;  // where the group after the last marker group begins
    std::string m_pendingName;
    RtfGroupWords m_pendingWords;
};
