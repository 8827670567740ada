/*
 * Implements the key table in three parts. Owned CKeycust pointers sit in the inherited object
 * array and are searched linearly; the first match wins. Parallel name and code arrays for the key
 * dialog are built in the constructor. The key file is a count followed by that many objects
 * through CArchive. m_strPath links Load, Save and the destructor: a given path replaces it, and a
 * whole Load, a fallback Save and the destructor each write it to System\Keycust.
 */
#include "KeycustArray.h"

#include "Archive.h"
#include "Codec932.h"
#include "File.h"
#include "FileSystem.h"
#include "PathUtil.h"
#include "ProfileStore.h"
#include "VirtualKeys.h"

namespace {

// Rows 42-60 of the key-name table.
const struct {
    // The key dialog shows name, and bindings store code. Before these rows come F1-F15 (15), @
    // (1) and A-Z (26), so the first row here is row 42.
    const char* name;
    UINT code;
} kNamedKeys[] = {
    {"Insert", 45}, {"Delete", 46}, {"BackSpace", 8}, {"Enter", 13}, {"Space", 32},
    {"PageUp", 33}, {"PageDown", 34}, {"End", 35},    {"Home", 36},  {"*", 106},
    {"+", 107},     {"-", 109},       {"/", 111},     {"Up", 38},    {"Down", 40},
    {"Left", 37},   {"Right", 39},    {"Escape", 27}, {"Tab", 9},
};

// The folder part of a path, with its final '/'; "" when it has none.
CString FolderOf(const CString& path) {
    // "a/b/c.key" gives "a/b/", and "c.key" gives "".
    const int slash = path.ReverseFind('/');
    return slash < 0 ? CString() : path.Left(slash + 1);
}

bool IsReadOnly(const CString& path) {
    // A missing path gives INVALID_FILE_ATTRIBUTES and counts as not read-only, so a new file is
    // not refused here.
    const DWORD a = GetFileAttributes(path);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_READONLY) != 0;
}

}  // namespace

CKeycustArray::CKeycustArray() { BuildKeyNameTable(); }

// The path is written even when it is empty. A non-empty path is what ChooseKeyFile moves into
// KeycustFile at the next start.
CKeycustArray::~CKeycustArray() {
    RemoveAllBindings();
    GetProfileStore().WriteProfileString("System", "Keycust", m_strPath);
}

int CKeycustArray::AddBinding(int nVirtKey, int nAlt, int nShift, int nCtrl, int nCommand) {
    // The array owns the new binding. RemoveBinding and RemoveAllBindings free it.
    return Add(new CKeycust(nVirtKey, nAlt, nShift, nCtrl, nCommand));
}

void CKeycustArray::RemoveBinding(int i) {
    CKeycust* p = GetBinding(i);
    // The pointer is taken before RemoveAt shifts the later entries down.
    RemoveAt(i);
    delete p;
}

void CKeycustArray::RemoveAllBindings() {
    for (CObject* p : m_v) delete p;
    RemoveAll();
}

int CKeycustArray::FindBinding(int nVirtKey, int nAlt, int nShift, int nCtrl) const {
    for (int i = 0; i < GetSize(); ++i) {
        const CKeycust* k = GetBinding(i);
        // All four values must match exactly, so a modifier stored as 2 never matches 1.
        if (k->m_nVirtKey == nVirtKey && k->m_nAlt == nAlt && k->m_nShift == nShift &&
            k->m_nCtrl == nCtrl)
            return i;
    }
    return -1;
}

int CKeycustArray::FindCommand(int nVirtKey, int nAlt, int nShift, int nCtrl) const {
    const int i = FindBinding(nVirtKey, nAlt, nShift, nCtrl);
    // A missing binding and a stored command 0 both give 0.
    return i < 0 ? 0 : GetBinding(i)->m_nCommand;
}

int CKeycustArray::FindByCommand(int nCommand) const {
    for (int i = 0; i < GetSize(); ++i)
        if (GetBinding(i)->m_nCommand == nCommand) return i;
    return -1;
}

void CKeycustArray::BuildKeyNameTable() {
    m_keyNames.RemoveAll();
    m_keyCodes.RemoveAll();
    auto row = [this](const CString& name, UINT code) {
        m_keyNames.Add(name);
        m_keyCodes.Add(code);
    };
    CString s;
    for (int n = 1; n <= 15; ++n) {
        s.Format("F%d", n);
        // F1 gets code 112 and F15 gets 126.
        row(s, 111 + n);
    }
    row("@", 192);
    // Letters, and the digits below, use their character codes.
    for (char c = 'A'; c <= 'Z'; ++c) row(CString(c), static_cast<UINT>(c));
    for (const auto& k : kNamedKeys) row(k.name, k.code);
    for (char c = '0'; c <= '9'; ++c) row(CString(c), static_cast<UINT>(c));
    for (char c = '0'; c <= '9'; ++c) {
        s.Format("NUMPAD%c", c);
        // NUMPAD0-NUMPAD9 get codes 96-105. The total is 15 + 1 + 26 + 19 + 10 + 10 = 81 rows.
        row(s, 96 + (c - '0'));
    }
}

CString CKeycustArray::GetKeyName(int nVirtKey) const {
    for (int i = 0; i < m_keyCodes.GetSize(); ++i)
        if (static_cast<int>(m_keyCodes[i]) == nVirtKey) return m_keyNames[i];
    // An unknown code gives "", so GetKeyText can return just "Alt+".
    return CString();
}

CString CKeycustArray::GetKeyText(int nVirtKey, int nAlt, int nShift, int nCtrl) const {
    CString text;
    if (nAlt) text += "Alt+";
    if (nShift) text += "Shift+";
    if (nCtrl) text += "Ctrl+";
    return text + GetKeyName(nVirtKey);
}

CString CKeycustArray::GetKeyText(const CKeycust& k) const {
    return GetKeyText(k.m_nVirtKey, k.m_nAlt, k.m_nShift, k.m_nCtrl);
}

void CKeycustArray::GetModifierState(int& nShift, int& nCtrl) {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    // A key is down while the high bit (0x80) of its state byte is set.
    nShift = (keys[VK_SHIFT] & 0x80) ? 1 : 0;
    nCtrl = (keys[VK_CONTROL] & 0x80) ? 1 : 0;
}

BOOL CKeycustArray::Load(LPCTSTR lpszPath) {
    if (lpszPath) m_strPath = CString(lpszPath);  // a copy first: the text may be our own
    // Cleared so that a refusal from an earlier Load is not reported after this one.
    m_loadRefusal.Empty();
    CFile file;
    CFileException error;
    if (!file.Open(m_strPath, CFile::modeRead | CFile::typeBinary, &error)) {
        m_loadRefusal = error.m_strReason;
        return FALSE;
    }
    // The table is emptied only after the file opened.
    RemoveAllBindings();
    try {
        CArchive ar(&file, CArchive::load);
        const DWORD count = ar.ReadCount();
        for (DWORD i = 0; i < count; ++i) Add(ar.ReadObject(RUNTIME_CLASS(CKeycust)));
    } catch (const CException&) {
        return FALSE;  // not a whole key file: what was read before stays
    }
    // Only a whole read records the path.
    GetProfileStore().WriteProfileString("System", "Keycust", m_strPath);
    return TRUE;
}

CString CKeycustArray::LoadRefusalText() const {
    if (m_loadRefusal.IsEmpty()) return CString();
    return SJ("読み込めません - ") + m_strPath + "\n" + m_loadRefusal;
}

BOOL CKeycustArray::WriteFile(const CString& path) const {
    // A read-only file or folder counts as one that cannot be written, as on Windows, even for a
    // user whom the system would let replace it.
    const CString folder = FolderOf(path);
    // A bare file name has no folder part, so only the file itself is checked.
    if (IsReadOnly(path) || (!folder.IsEmpty() && IsReadOnly(folder))) return FALSE;
    CFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary)) return FALSE;
    try {
        CArchive ar(&file, CArchive::store, 4096);
        // The count comes first, which is what Load's ReadCount expects.
        ar.WriteCount(static_cast<DWORD>(GetSize()));
        for (CObject* p : m_v) ar.WriteObject(p);
        // The archive is closed before the file, so its buffered bytes are written while the file
        // is still open.
        ar.Close();
        file.Close();
    } catch (const CException&) {
        file.Abort();
        return FALSE;
    }
    return TRUE;
}

BOOL CKeycustArray::Save(LPCTSTR lpszPath) {
    if (lpszPath) m_strPath = CString(lpszPath);  // a copy first: the text may be our own
    if (WriteFile(m_strPath)) return TRUE;
    const CString fallback = GetAppDataPath("Hasko", "QUELT", "QUELT.KEY");
    // The fallback is skipped when it cannot be named or is the path that just failed.
    if (fallback.IsEmpty() || fallback == m_strPath || !WriteFile(fallback)) return FALSE;
    // The path changes only once the fallback has been written.
    m_strPath = fallback;
    GetProfileStore().WriteProfileString("System", "Keycust", m_strPath);
    return TRUE;
}
