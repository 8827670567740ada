/*
 * Reads, edits and writes the external program list in the profile store. Load clamps the stored
 * DirNo into 0..kMaxEntries and reads that many Name/Dir pairs, the editing methods keep the
 * entries in use packed at 0..m_count-1, and Save writes DirNo and those pairs back.
 */
#include "HaskoMenuArray.h"

#include <utility>

#include "ProfileStore.h"

namespace {

// Key("Dir", 7) gives "Dir07"; callers pass indexes below kMaxEntries, so the number is two
// digits.
CString Key(const char* stem, int index) {
    CString key;
    key.Format("%s%02d", stem, index);
    return key;
}

}  // namespace

int CHaskoMenuArray::Load() {
    CProfileStore& store = GetProfileStore();
    int count = static_cast<int>(store.GetProfileInt(m_section, "DirNo", 0));
    if (count < 0) count = 0;
    if (count > kMaxEntries) count = kMaxEntries;
    m_count = count;
    for (int i = 0; i < count; ++i) {
        m_entries[i].m_title = store.GetProfileString(m_section, Key("Name", i), "");
        m_entries[i].m_command = store.GetProfileString(m_section, Key("Dir", i), "");
    }
    return m_count;
}

int CHaskoMenuArray::Save() const {
    CProfileStore& store = GetProfileStore();
    store.WriteProfileInt(m_section, "DirNo", m_count);
    for (int i = 0; i < m_count; ++i) {
        store.WriteProfileString(m_section, Key("Name", i), m_entries[i].m_title);
        store.WriteProfileString(m_section, Key("Dir", i), m_entries[i].m_command);
    }
    return m_count;
}

int CHaskoMenuArray::Add(const CString& title, const CString& command) {
    if (m_count >= kMaxEntries) return 0;
    m_entries[m_count].m_title = title;
    m_entries[m_count].m_command = command;
    ++m_count;
    return 1;
}

// Moves every later entry up one place, then resets the slot left free at the old end so it keeps
// no leftover strings.
void CHaskoMenuArray::RemoveAt(int index) {
    if (index < 0 || index >= m_count) return;
    for (int i = index; i + 1 < m_count; ++i) m_entries[i] = std::move(m_entries[i + 1]);
    --m_count;
    m_entries[m_count] = CHaskoMenuEntry();
}

void CHaskoMenuArray::SetEntry(int index, const CString& title, const CString& command) {
    if (index < 0 || index >= m_count) return;
    m_entries[index].m_title = title;
    m_entries[index].m_command = command;
}

void CHaskoMenuArray::Swap(int a, int b) {
    if (a < 0 || b < 0 || a >= m_count || b >= m_count) return;
    std::swap(m_entries[a], m_entries[b]);
}

// An index out of range returns one shared static empty entry, so the caller still gets a valid
// reference.
const CHaskoMenuEntry& CHaskoMenuArray::GetEntry(int index) const {
    static const CHaskoMenuEntry empty;
    return index >= 0 && index < m_count ? m_entries[index] : empty;
}
