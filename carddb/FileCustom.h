#pragma once
// CFileCustom: a user-defined delimited text format, kept program-wide in the profile section
// FileCustom (values name01, ext01, separator01, enter01, ... and Count). A line of the format
// is split at the format's own separator and nothing else: its values are never enclosed, so
// quotes, commas and control bytes in them are data. A card is written value by value with the
// format's separator.
#include <string>
#include <string_view>

#include "CString.h"
#include "WinTypes.h"

class Quelt;

class CFileCustom {
public:
    CFileCustom() = default;
    CFileCustom(const CString& name, const CString& ext, const CString& separator,
                const CString& enter)
        : m_name(name), m_ext(ext), m_separator(separator), m_enter(enter) {}

    // The number of formats (FileCustom\Count; below 0 reads as 0).
    static int GetCount();
    // Reads or writes format n (counted from 1).
    void Load(int n);
    void Save(int n) const;

    // Name + "(*." + Ext + ")".
    CString GetFilterText() const;
    const CString& GetSeparator() const { return m_separator; }
    // The separator with each backslash-t replaced by a TAB.
    CString GetSeparatorText() const;
    // Replaces the card's values by those of one line of the format (its line feed, if any,
    // dropped): the texts between separators, each Enter text as CR LF, every value quoted, at
    // most 300 (truncated, when given, tells whether more were left out). FALSE when memory
    // runs out.
    BOOL ParseCustomLine(std::string_view line, Quelt& card, bool* truncated = nullptr) const;
    // The card as a line of the format: values joined by the separator, CR LF as the Enter text
    // (when there is one), a line feed at the end.
    CString CardToCustomLine(const Quelt& card) const;
    // What in this value the format cannot write so that it reads back the same: 0 nothing,
    // 1 the separator (or, when a separator follows the value, an end of the value that makes
    // one with it), 2 the Enter text, 3 a line break the format cannot express, 4 byte 0x1A.
    int FindUnwritable(const char* value, bool separatorFollows = true) const;
    // A value as the format writes it: CR LF as the Enter text, when there is one.
    std::string WrittenValue(std::string_view value) const;

    CString m_name;
    CString m_ext;
    CString m_separator;
    CString m_enter;
};
