// CQueltDoc: the open mode remembered per file (profile section FileMode: fname01/mode01 and
// on, most recently used first, at most 50 pairs, ended by the first empty name). Paths compare
// exactly; a mode that is not a number reads as absent.
#include <cstdlib>
#include <vector>

#include "ProfileStore.h"
#include "QueltDoc.h"

namespace {

struct Entry {
    CString path;
    int mode;
};

CString Key(const char* name, int n) {
    CString key;
    key.Format("%s%02d", name, n);
    return key;
}

// A whole decimal number, else absent.
bool ParseMode(const CString& text, int& mode) {
    if (text.IsEmpty()) return false;
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!end || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
    mode = static_cast<int>(v);
    return true;
}

// The mode value as stored: a number value, or a text holding one.
bool ReadMode(CProfileStore& store, int n, int& mode) {
    const CString text = store.GetProfileString("FileMode", Key("mode", n), "");
    if (ParseMode(text, mode)) return true;
    const int missing = -2147483647;
    const int v = static_cast<int>(store.GetProfileInt("FileMode", Key("mode", n), missing));
    if (v == missing) return false;
    mode = v;
    return true;
}

std::vector<Entry> ReadList() {
    CProfileStore& store = GetProfileStore();
    std::vector<Entry> list;
    for (int n = 1; n <= CQueltDoc::kFileModeMax; ++n) {
        const CString path = store.GetProfileString("FileMode", Key("fname", n), "");
        if (path.IsEmpty()) break;
        int mode = 0;
        if (ReadMode(store, n, mode)) list.push_back({path, mode});
    }
    return list;
}

}  // namespace

int CQueltDoc::LookupFileMode(const CString& path) {
    for (const Entry& e : ReadList())
        if (e.path == path) return e.mode;
    return 0;
}

namespace {

// Writes the list from fname01 on and closes it with an empty name, in one batch: one durable
// rewrite of the profile for the whole list, not two for each entry.
void WriteList(const std::vector<Entry>& list) {
    CProfileStore& store = GetProfileStore();
    store.BeginBatch();
    int n = 1;
    for (const Entry& e : list) {
        if (n > CQueltDoc::kFileModeMax) break;
        store.WriteProfileString("FileMode", Key("fname", n), e.path);
        store.WriteProfileInt("FileMode", Key("mode", n), e.mode);
        ++n;
    }
    if (n <= CQueltDoc::kFileModeMax) store.WriteProfileString("FileMode", Key("fname", n), "");
    store.EndBatch();
}

}  // namespace

void CQueltDoc::RememberFileMode(const CString& path, int mode) {
    std::vector<Entry> list = ReadList();
    bool found = false;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->path == path) {
            list.erase(it);
            found = true;
            break;
        }
    }
    if (mode == 0 && !found) return;
    if (mode != 0) list.insert(list.begin(), Entry{path, mode});
    WriteList(list);
}

void CQueltDoc::RenumberCustomFileModes(const std::map<int, int>& newNumbers) {
    std::vector<Entry> list = ReadList();
    std::vector<Entry> kept;
    bool changed = false;
    for (Entry e : list) {
        if (e.mode > 1000) {
            const auto it = newNumbers.find(e.mode - 1000);
            if (it == newNumbers.end()) {
                changed = true;
                continue;
            }
            changed = changed || it->second != e.mode - 1000;
            e.mode = 1000 + it->second;
        }
        kept.push_back(e);
    }
    if (changed) WriteList(kept);
}

void CQueltDoc::MoveTabFileOpenList() {
    CProfileStore& store = GetProfileStore();
    if (store.GetProfileString("TabFileOpen", Key("fname", 1), "").IsEmpty()) return;
    store.BeginBatch();
    for (int n = 1; n <= 20; ++n) {
        const CString path = store.GetProfileString("TabFileOpen", Key("fname", n), "");
        if (path.IsEmpty()) break;
        store.WriteProfileString("TabFileOpen", Key("fname", n), "");
        store.WriteProfileString("FileMode", Key("fname", n), path);
        store.WriteProfileInt("FileMode", Key("mode", n), 1);
    }
    store.EndBatch();
}
