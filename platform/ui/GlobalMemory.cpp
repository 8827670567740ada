// Global memory blocks and the file lists of CF_HDROP blocks. Kept apart from the clipboard and
// free of the toolkit: a dropped file list is outside input, read here byte by byte.
#include <algorithm>
#include <cstring>
#include <string>

#include "Clipboard.h"
#include "Collections.h"
#include "GlobalMemoryBlock.h"

// The flags are ignored; the block starts zero-filled and lives until GlobalFree deletes it.
HGLOBAL GlobalAlloc(UINT, SIZE_T n) {
    auto* h = new HGLOBAL__;
    h->bytes.assign(n, 0);
    return h;
}

void* GlobalLock(HGLOBAL h) {
    if (!h) return nullptr;
    ++h->locks;
    // An empty block locks to the handle's own address, so a lock on a non-null handle never
    // yields null.
    return h->bytes.empty() ? static_cast<void*>(h) : h->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL h) {
    if (!h || h->locks <= 0) return FALSE;
    // TRUE while other locks remain; unlocking a block with no locks changes nothing and gives
    // FALSE.
    return --h->locks > 0;
}

SIZE_T GlobalSize(HGLOBAL h) { return h ? h->bytes.size() : 0; }

HGLOBAL GlobalFree(HGLOBAL h) {
    delete h;
    return nullptr;
}

// Layout: the header, then each path and a NUL, then one more NUL; paths "a" and "bc" give
// "a\0bc\0\0" after the header, whose pFiles points right past it.
HGLOBAL MakeDropFiles(const CStringArray& paths, POINT pt) {
    std::string names;
    for (int i = 0; i < paths.GetSize(); ++i) {
        names += paths[i].ToStdString();
        names += '\0';
    }
    names += '\0';
    HGLOBAL h = GlobalAlloc(GHND, sizeof(DROPFILES) + names.size());
    DROPFILES head{static_cast<DWORD>(sizeof(DROPFILES)), pt, FALSE, FALSE};
    std::memcpy(h->bytes.data(), &head, sizeof head);
    std::memcpy(h->bytes.data() + sizeof head, names.data(), names.size());
    return h;
}

UINT DragQueryFile(HDROP hDrop, UINT iFile, LPTSTR lpszFile, UINT cch) {
    if (!hDrop || hDrop->bytes.size() < sizeof(DROPFILES)) return 0;
    DROPFILES head{};
    std::memcpy(&head, hDrop->bytes.data(), sizeof head);
    const std::string_view block(hDrop->bytes.data(), hDrop->bytes.size());
    // A first name's offset past the block's end: no names.
    std::size_t at = std::min<std::size_t>(head.pFiles, block.size());
    UINT index = 0;
    // An empty name (the closing double NUL), or a name with no NUL before the block's end, ends
    // the list.
    while (at < block.size() && block[at] != 0) {
        const std::size_t z = block.find('\0', at);
        if (z == std::string_view::npos) break;
        const auto len = static_cast<UINT>(z - at);
        if (index == iFile) {
            if (lpszFile && cch > 0) {
                // The copy is cut to cch - 1 bytes and NUL-terminated; the result is the bytes
                // copied, not the full length.
                const UINT n = std::min(len, cch - 1);
                std::memcpy(lpszFile, block.data() + at, n);
                lpszFile[n] = 0;
                return n;
            }
            return len;
        }
        ++index;
        at = z + 1;
    }
    // Index 0xFFFFFFFF asks for the count, 2 for "a" and "bc"; any other index past the last name
    // gives 0.
    return iFile == 0xFFFFFFFF ? index : 0;
}

BOOL DragQueryPoint(HDROP hDrop, POINT* lppt) {
    if (!hDrop || !lppt || hDrop->bytes.size() < sizeof(DROPFILES)) return FALSE;
    DROPFILES head{};
    std::memcpy(&head, hDrop->bytes.data(), sizeof head);
    *lppt = head.pt;
    // The point is written even when fNC makes the result FALSE.
    return head.fNC ? FALSE : TRUE;
}

void DragFinish(HDROP hDrop) { GlobalFree(hDrop); }
