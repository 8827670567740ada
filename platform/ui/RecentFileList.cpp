/*
 * Keeps a fixed number of slots of full path names, newest first, with the empty slots always
 * last. Add makes a path absolute and AddExact moves it (or the oldest slot) to the front; Remove
 * drops a slot and appends an empty one, so the size set at construction never changes. ReadList
 * and WriteList tie slot i to the profile entry formatted with i + 1. UpdateMenu rebuilds the
 * menu's items on every call from GetDisplayName and MenuText. Lengths in AbbreviatePathName are
 * counted in code page 932 characters, not bytes.
 */
#include "RecentFileList.h"

#include <unistd.h>

#include <algorithm>

#include "AfxPaths.h"
#include "CmdUI.h"
#include "Mbcs.h"
#include "Menu.h"
#include "Paths.h"
#include "ProfileStore.h"
#include "StandardIds.h"

namespace {
// One command id per slot, so the size is capped at the number of ids from ID_FILE_MRU_FILE1 to
// ID_FILE_MRU_FILE16.
constexpr int kMaxEntries = static_cast<int>(ID_FILE_MRU_FILE16 - ID_FILE_MRU_FILE1 + 1);

// Character count of a code page 932 text.
int CharCount(const CString& s) {
    int n = 0;
    const char* p = s.GetString();
    const int len = s.GetLength();
    // Steps by each character's byte length as CharLen932 gives it, so a double-byte character
    // counts once.
    for (int i = 0; i < len; i += CharLen932(p + i, len - i)) ++n;
    return n;
}

// The last n characters of a text.
CString LastChars(const CString& s, int n) {
    std::vector<int> starts;
    const char* p = s.GetString();
    const int len = s.GetLength();
    // Records where each character starts; e.g. "abcde" with n = 2 gives starts 0 to 4, and
    // Mid(starts[3]) returns "de".
    for (int i = 0; i < len; i += CharLen932(p + i, len - i)) starts.push_back(i);
    if (static_cast<int>(starts.size()) <= n) return s;
    return s.Mid(starts[starts.size() - static_cast<size_t>(n)]);
}

// The process's working folder; empty when it cannot be told.
CString WorkingFolder() {
    std::vector<char> buf(4096);
    CString folder;
    if (!::getcwd(buf.data(), buf.size()) || !FromFsPath(buf.data(), folder)) return CString();
    return folder;
}

// The folder part of a path, without a final '/' ("/" for a name in the root).
CString FolderPart(const CString& path) {
    const int slash = path.ReverseFind('/');
    // "/a/b.txt" gives "/a", "/b.txt" gives "/", and a bare "b.txt" gives an empty text.
    return slash > 0 ? path.Left(slash) : slash == 0 ? CString("/") : CString();
}
}  // namespace

CString AbbreviatePathName(const CString& path, int nMaxChars) {
    // A limit of zero or less means no shortening.
    if (nMaxChars <= 0 || CharCount(path) <= nMaxChars) return path;
    const CString name = AfxFileNameOf(path);
    const CString ellipsis = "...";
    const int nameChars = CharCount(name);
    // The four characters are "..." and the '/' before the name. If even those do not fit, only
    // the name is shown, or "..." and its last characters. std::max keeps at least one character
    // when nMaxChars is 3 or less.
    if (nameChars + 4 > nMaxChars) {
        // Only the end of the name fits.
        return nameChars <= nMaxChars ? name
                                      : ellipsis + LastChars(name, std::max(1, nMaxChars - 3));
    }
    // The first folder, "...", and as many of the last folders as fit before the name.
    const int firstSlash = path.Find('/', 1);
    // Searching from index 1 skips a leading '/': "/usr/local/f.txt" gives the head "/usr/".
    CString head = firstSlash > 0 ? path.Left(firstSlash + 1) : CString("/");
    CString tail = "/" + name;
    CString rest = path.Left(path.GetLength() - tail.GetLength());
    while (!rest.IsEmpty()) {
        const int slash = rest.ReverseFind('/');
        if (slash < 0) break;
        const CString folder = rest.Mid(slash);
        // Folders are taken from the right while they fit. Trace "/usr/local/share/f.txt" with
        // limit 20: "/share" gives 5 + 3 + 12 = 20 and is kept, "/local" gives 26 and stops the
        // loop, and the result is "/usr/.../share/f.txt".
        if (CharCount(head) + 3 + CharCount(folder + tail) > nMaxChars) break;
        tail = folder + tail;
        rest = rest.Left(slash);
    }
    // The test at the top guarantees that "..." + "/" + name fits, so dropping the head always
    // brings the text within the limit.
    if (CharCount(head) + 3 + CharCount(tail) > nMaxChars) head.Empty();
    return head + ellipsis + tail;
}

CRecentFileList::CRecentFileList(UINT nStart, LPCTSTR lpszSection, LPCTSTR lpszEntryFormat,
                                 int nSize, int nMaxDispLen)
    : m_nStart(nStart),
      m_strSectionName(lpszSection),
      m_strEntryFormat(lpszEntryFormat),
      m_nMaxDisplayLength(nMaxDispLen) {
    // A negative size gives an empty list, on which AddExact does nothing.
    m_arrNames.resize(static_cast<size_t>(std::clamp(nSize, 0, kMaxEntries)));
}

CRecentFileList::~CRecentFileList() = default;

const CString& CRecentFileList::operator[](int nIndex) const {
    // An index out of range reads as an empty slot, which GetDisplayName and UpdateMenu treat as
    // unused.
    static const CString empty;
    return nIndex >= 0 && nIndex < GetSize() ? m_arrNames[static_cast<size_t>(nIndex)] : empty;
}

void CRecentFileList::AddExact(const CString& name) {
    if (name.IsEmpty() || m_arrNames.empty()) return;
    auto it = std::find(m_arrNames.begin(), m_arrNames.end(), name);
    if (it == m_arrNames.end()) it = m_arrNames.end() - 1;
    // A name found at slot k moves to the front and the slots before it shift down one. A new name
    // takes the last slot instead: [A,B,C,D] plus C gives [C,A,B,D], plus E gives [E,A,B,C].
    std::rotate(m_arrNames.begin(), it, it + 1);
    m_arrNames.front() = name;
}

void CRecentFileList::Add(LPCTSTR lpszPathName) {
    // Names are compared as exact strings of the full path.
    if (lpszPathName && *lpszPathName) AddExact(AfxFullPath(lpszPathName));
}

void CRecentFileList::Remove(int nIndex) {
    if (nIndex < 0 || nIndex >= GetSize()) return;
    m_arrNames.erase(m_arrNames.begin() + nIndex);
    // The appended empty slot keeps the size fixed and the empty slots last.
    m_arrNames.emplace_back();
}

BOOL CRecentFileList::GetDisplayName(CString& strName, int nIndex) const {
    const CString& name = (*this)[nIndex];
    // A file in the working folder is shown by its name alone, whole; any other by its path,
    // shortened.
    if (!name.IsEmpty() && FolderPart(name) == WorkingFolder())
        strName = AfxFileNameOf(name);
    else
        strName = AbbreviatePathName(name, m_nMaxDisplayLength);
    // FALSE for an empty slot, which ends UpdateMenu's loop.
    return !strName.IsEmpty();
}

CString CRecentFileList::MenuText(int nIndex, const CString& displayName) const {
    CString name = displayName;
    name.Replace("&", "&&");
    CString text;
    // Only the entries numbered 1 to 9 get a mnemonic; index 0 with "a&b" gives "&1 a&&b".
    if (nIndex < 9)
        text.Format("&%d %s", nIndex + 1, static_cast<LPCTSTR>(name));
    else
        text.Format("%d %s", nIndex + 1, static_cast<LPCTSTR>(name));
    return text;
}

void CRecentFileList::UpdateMenu(CCmdUI* pCmdUI) {
    CMenu* menu = pCmdUI->m_pMenu;
    if (!menu) return;
    // The placeholder is read once, from the item at the update's position, before any entry
    // replaces it.
    if (m_strOriginal.IsEmpty())
        menu->GetMenuString(pCmdUI->m_nIndex, m_strOriginal, MF_BYPOSITION);
    // Take out the items of the last update.
    for (int i = 0; i < kMaxEntries; ++i)
        menu->DeleteMenu(ID_FILE_MRU_FILE1 + static_cast<UINT>(i), MF_BYCOMMAND);
    const UINT at = pCmdUI->m_nIndex;
    int shown = 0;
    for (int i = 0; i < GetSize(); ++i) {
        CString name;
        // Entries after the first empty slot are never shown, which relies on the empty slots
        // being last.
        if (!GetDisplayName(name, i)) break;
        // Items go in at consecutive positions, but each one's id follows its slot index.
        menu->InsertMenu(at + static_cast<UINT>(shown), MF_STRING | MF_BYPOSITION,
                         ID_FILE_MRU_FILE1 + static_cast<UINT>(i), MenuText(i, name));
        ++shown;
    }
    if (shown == 0) {
        menu->InsertMenu(at, MF_STRING | MF_BYPOSITION | MF_GRAYED, ID_FILE_MRU_FILE1,
                         m_strOriginal);
        shown = 1;
    }
    // Points the update at the last item inserted and refreshes the item count, which the
    // deletions and insertions changed.
    pCmdUI->m_nIndex = at + static_cast<UINT>(shown) - 1;
    pCmdUI->m_nIndexMax = menu->GetMenuItemCount();
    pCmdUI->m_bEnableChanged = TRUE;
}

void CRecentFileList::ReadList() {
    for (int i = 0; i < GetSize(); ++i) {
        CString entry;
        // The format takes one int, so "File%d" names slot 0 "File1".
        entry.Format(m_strEntryFormat, i + 1);
        m_arrNames[static_cast<size_t>(i)] =
            GetProfileStore().GetProfileString(m_strSectionName, entry, "");
    }
    // Used slots first.
    std::stable_partition(m_arrNames.begin(), m_arrNames.end(),
                          [](const CString& s) { return !s.IsEmpty(); });
}

void CRecentFileList::WriteList() {
    for (int i = 0; i < GetSize(); ++i) {
        CString entry;
        entry.Format(m_strEntryFormat, i + 1);
        const CString& name = m_arrNames[static_cast<size_t>(i)];
        GetProfileStore().WriteProfileString(m_strSectionName, entry,
                                             name.IsEmpty() ? nullptr : static_cast<LPCTSTR>(name));
    }
}
