#pragma once
// CHaskoMenuArray: the user's external programs, at most 100 pairs of a title and a command
// line, kept in a profile section (DirMenu) as DirNo and the pairs Name%02d, Dir%02d.
#include "CString.h"
#include "WinTypes.h"

struct CHaskoMenuEntry {
    CString m_title;
    CString m_command;
};

class CHaskoMenuArray {
public:
    static constexpr int kMaxEntries = 100;

    virtual ~CHaskoMenuArray() = default;

    void SetSection(LPCTSTR section) { m_section = section ? section : ""; }
    const CString& GetSection() const { return m_section; }

    // Reads DirNo (at most 100 entries are read; a negative count reads none) and the pairs;
    // returns the count.
    virtual int Load();
    // Writes DirNo and the pairs in use; pairs stored above the count stay and are never read.
    // Returns the count.
    virtual int Save() const;

    // Appends a pair: 1, or 0 without any change when the list is full.
    int Add(const CString& title, const CString& command);
    // Removes a pair, moving the later ones up; an index out of range changes nothing.
    void RemoveAt(int index);
    // Stores both fields of a pair; an index out of range changes nothing.
    void SetEntry(int index, const CString& title, const CString& command);
    // Exchanges two pairs; an index out of range changes nothing.
    void Swap(int a, int b);

    int GetCount() const { return m_count; }
    // Entry i; an empty entry for an index out of range.
    const CHaskoMenuEntry& GetEntry(int index) const;

private:
    CHaskoMenuEntry m_entries[kMaxEntries];
    int m_count = 0;
    CString m_section;
};
