#pragma once
// CRecentFileList: the recently opened files, newest first, kept in a profile section as
// entries named by a format ("File%d", from 1). The File menu shows them as commands from
// ID_FILE_MRU_FILE1 on, each by its file name when it lies in the working folder, else by its
// path cut to the display length in characters.
#include <vector>

#include "CString.h"
#include "WinTypes.h"

class CCmdUI;

class CRecentFileList {
public:
    // At most 16 entries (the ids ID_FILE_MRU_FILE1-ID_FILE_MRU_FILE16).
    CRecentFileList(UINT nStart, LPCTSTR lpszSection, LPCTSTR lpszEntryFormat, int nSize,
                    int nMaxDispLen = 30);
    virtual ~CRecentFileList();

    int GetSize() const { return static_cast<int>(m_arrNames.size()); }
    // Slot i: a name, or empty for a slot that holds none (those follow the used ones).
    const CString& operator[](int nIndex) const;
    // Puts a path first (made absolute), dropping its older entry and the last one beyond the
    // size.
    virtual void Add(LPCTSTR lpszPathName);
    // Drops slot i and moves the later ones up.
    virtual void Remove(int nIndex);
    // The text a slot shows in the menu (without its number): the file name alone for a file in
    // the working folder, else the path cut to the display length.
    virtual BOOL GetDisplayName(CString& strName, int nIndex) const;
    // Replaces the menu's recent-file items (from the update's position on) by the entries,
    // or shows the placeholder greyed when there are none.
    virtual void UpdateMenu(CCmdUI* pCmdUI);
    virtual void ReadList();
    virtual void WriteList();

    UINT m_nStart;
    CString m_strSectionName;
    CString m_strEntryFormat;
    int m_nMaxDisplayLength;

protected:
    // Puts a name first as it stands.
    void AddExact(const CString& name);
    // The menu item of entry i: "&" and its number (1 to 9; from 10 the number alone), a blank
    // and the display name with each "&" doubled.
    virtual CString MenuText(int nIndex, const CString& displayName) const;
    std::vector<CString> m_arrNames;
    CString m_strOriginal;  // the placeholder item's text
};

// A path shortened to at most nMaxChars characters: leading folders give way to "...", the
// file name is kept whole when it fits.
CString AbbreviatePathName(const CString& path, int nMaxChars);
