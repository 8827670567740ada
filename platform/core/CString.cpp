/*
 * Implements the copy-on-write code page 932 text declared in CString.h. Each text's m_p points
 * just past a Block header holding its reference count, length and capacity, and an empty text
 * points into a static block whose count is -1. Copies share one block and raise its count. Every
 * change first goes through MakeUnique, Assign or Append, which build a new block when the old one
 * is shared or too small, then Release the old one. Searches and trims step through the bytes with
 * CharLen932, and comparisons turn each character into its CharCode932 code, folded by FoldCode
 * when asked.
 */
#include "CString.h"
#include "FoldedCodes932.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "LargePages.h"
#include "Mbcs.h"
#include "StringTable.h"

namespace {

// Same layout as Block followed by one NUL byte, so EmptyChars returns &g_empty.nul and Data()
// steps back onto g_empty; the count of -1 keeps it from ever being counted or freed.
struct EmptyBlock {
    int refs = -1;
    int len = 0;
    int cap = 0;
    char nul = 0;
};
EmptyBlock g_empty;

// Space, tab, LF, VT, FF and CR; no byte of 0x80 or more is ever taken as blank.
bool IsAsciiSpace(unsigned char c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }

// Lower-case a character code as the multi-byte compare does: ASCII letters, and the full-width
// letters (0x8281-0x829A) to their upper-case forms (0x8260-0x8279).
unsigned FoldCode(unsigned c) {
    // Example: 'Q' (0x51) becomes 0x71, and 0x8281 becomes 0x8260. Other single-byte codes,
    // including 0x80-0xFF, pass through unchanged.
    if (c < 0x100) return (c >= 'A' && c <= 'Z') ? c + 0x20 : c;
    if (c >= 0x8281 && c <= 0x829A) return c - 0x21;
    return c;
}

// Whether the character at p (of length n) is contained, as a whole character, in the set.
bool InSet(const char* p, int n, std::string_view set) {
    // The set is walked by character, so a byte in it never matches the trail byte of a two-byte
    // character in it. An empty or null set matches nothing.
    for (std::size_t i = 0; i < set.size();) {
        const int m = CharLen932(set.data() + i, static_cast<int>(set.size() - i));
        if (m == n && std::memcmp(set.data() + i, p, n) == 0) return true;
        i += m;
    }
    return false;
}

// A null pointer becomes an empty view, so every LPCTSTR argument below treats null as empty text.
std::string_view SafeView(const char* p) { return p ? std::string_view(p) : std::string_view(); }

}  // namespace

// The comparison is by code per character, not by raw byte. When one text is a prefix of the
// other, the shorter sorts first: "AB" against "A" matches 'A', then a still has bytes left, so it
// returns 1.
int CompareCodes932(std::string_view a, std::string_view b, bool foldCase) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const int la = CharLen932(a.data() + i, static_cast<int>(a.size() - i));
        const int lb = CharLen932(b.data() + j, static_cast<int>(b.size() - j));
        unsigned ca = CharCode932(a.data() + i, la);
        unsigned cb = CharCode932(b.data() + j, lb);
        if (foldCase) {
            ca = FoldCode(ca);
            cb = FoldCode(cb);
        }
        if (ca != cb) return ca < cb ? -1 : 1;
        i += la;
        j += lb;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

// Appends one folded code per character, so two texts give equal output exactly when
// CompareCodes932 with foldCase finds them equal.
void AppendFoldedCodes932(std::string_view text, std::u16string& out) {
    for (std::size_t i = 0; i < text.size();) {
        const int len = CharLen932(text.data() + i, static_cast<int>(text.size() - i));
        out.push_back(static_cast<char16_t>(FoldCode(CharCode932(text.data() + i, len))));
        i += static_cast<std::size_t>(len);
    }
}

char* CString::EmptyChars() noexcept { return &g_empty.nul; }

// cap counts text bytes; one more byte holds the terminating NUL after the header. A negative cap
// is refused with the same bad_alloc as a failed malloc. The new block has count 1 and empty text.
CString::Block* CString::Alloc(int cap) {
    if (cap < 0) throw std::bad_alloc();
    void* mem = std::malloc(sizeof(Block) + static_cast<std::size_t>(cap) + 1);
    if (!mem) throw std::bad_alloc();
    // A value of megabytes (copied out of a card, say) is written at once, whole.
    AdviseLargePages(mem, sizeof(Block) + static_cast<std::size_t>(cap) + 1);
    Block* b = static_cast<Block*>(mem);
    b->refs = 1;
    b->len = 0;
    b->cap = cap;
    b->chars()[0] = 0;
    return b;
}

// Otherwise it drops one reference, frees the block when the count reaches zero, and leaves this
// text pointing at the shared empty block.
void CString::Release() noexcept {
    Block* b = Data();
    // The shared empty block is a static, never freed; other blocks with a negative count live
    // for the whole run.
    if (static_cast<void*>(b) == static_cast<void*>(&g_empty) || b->refs < 0) return;
    if (--b->refs == 0) std::free(b);
    m_p = EmptyChars();
}

CString::CString() noexcept : m_p(EmptyChars()) {}

// A block with a negative count is shared without any write to it, so empty and immortal texts
// copy without touching shared memory.
CString::CString(const CString& other) noexcept : m_p(other.m_p) {
    if (Data()->refs >= 0) ++Data()->refs;
}

CString::CString(CString&& other) noexcept : m_p(other.m_p) { other.m_p = EmptyChars(); }

// Example: for "abc" held in a count-1 block, own gets a fresh 3-byte block whose count is set to
// -1, and the argument's block is released on return. An empty text is returned as is, since its
// block already counts -1.
CString CString::Immortal(CString text) {
    if (text.Data()->refs < 0) return text;
    CString own(text.m_p, text.GetLength());  // a block of its own, empty or not
    // Copies leave a block with a negative count alone, and every change copies it first.
    if (own.Data()->refs > 0) own.Data()->refs = -1;
    return own;
}

CString::CString(const char* psz) : m_p(EmptyChars()) {
    if (psz) Assign(psz, static_cast<int>(std::strlen(psz)));
}

CString::CString(const unsigned char* psz) : CString(reinterpret_cast<const char*>(psz)) {}

// A null pointer or a length of zero or less gives the empty text.
CString::CString(const char* p, int nLength) : m_p(EmptyChars()) {
    if (p && nLength > 0) Assign(p, nLength);
}

CString::CString(std::string_view bytes) : m_p(EmptyChars()) {
    if (!bytes.empty()) Assign(bytes.data(), static_cast<int>(bytes.size()));
}

CString::CString(char ch, int nRepeat) : m_p(EmptyChars()) {
    if (nRepeat > 0) {
        Block* b = Alloc(nRepeat);
        std::memset(b->chars(), ch, nRepeat);
        b->chars()[nRepeat] = 0;
        b->len = nRepeat;
        m_p = b->chars();
    }
}

CString::~CString() { Release(); }

// The address test keeps self-assignment, and assignment between two sharers of one block, from
// releasing the block before its count is raised again.
CString& CString::operator=(const CString& other) noexcept {
    if (m_p != other.m_p) {
        Release();
        m_p = other.m_p;
        if (Data()->refs >= 0) ++Data()->refs;
    }
    return *this;
}

CString& CString::operator=(CString&& other) noexcept {
    if (this != &other) {
        Release();
        m_p = other.m_p;
        other.m_p = EmptyChars();
    }
    return *this;
}

CString& CString::operator=(const char* psz) {
    Assign(psz, psz ? static_cast<int>(std::strlen(psz)) : 0);
    return *this;
}

CString& CString::operator=(char ch) {
    Assign(&ch, 1);
    return *this;
}

void CString::Assign(const char* p, int n) {
    if (n <= 0) {
        Release();
        return;
    }
    // The source may lie inside our own buffer: build the new block before releasing the old.
    Block* b = Alloc(n);
    std::memcpy(b->chars(), p, n);
    b->chars()[n] = 0;
    b->len = n;
    Release();
    m_p = b->chars();
}

// Afterwards this text holds the only reference to a block of at least minCap bytes, with the same
// contents and length. A shared block is copied at exactly minCap: a count-2 block of capacity 10
// with minCap 4 gives a new block of capacity 4.
void CString::MakeUnique(int minCap) {
    Block* b = Data();
    if (b->refs == 1 && b->cap >= minCap) return;
    int cap = minCap;
    if (b->refs == 1 || b->refs < 0) {
        // Growing: keep amortised appends linear.
        if (cap < b->cap) cap = b->cap;
    }
    Block* nb = Alloc(cap);
    std::memcpy(nb->chars(), b->chars(), b->len + 1);
    nb->len = b->len;
    Release();
    m_p = nb->chars();
}

// Nothing is checked here. Callers first make the block theirs alone with room for n, through
// MakeUnique, the count-1 test in Append, or the clamp in ReleaseBuffer.
void CString::SetLength(int n) {
    Data()->len = n;
    m_p[n] = 0;
}

void CString::Empty() { Release(); }

void CString::SetAt(int i, char ch) {
    MakeUnique(GetLength());
    m_p[i] = ch;
}

// The 0x7FFFFFF0 limit keeps len + n and the block size within int. A sole owner with room appends
// in place with memmove, because p may point into this text's own bytes. Otherwise a new block is
// filled before the old is released, so p stays valid. A sole owner grows by half plus 16: len 10
// and n 5 give 15 + 7 + 16 = 38. A shared block gets exactly len + n.
void CString::Append(const char* p, int n) {
    if (n <= 0) return;
    const int len = GetLength();
    if (static_cast<long long>(len) + n > 0x7FFFFFF0LL) throw std::bad_alloc();
    Block* b = Data();
    if (b->refs == 1 && b->cap >= len + n) {
        std::memmove(m_p + len, p, n);
        SetLength(len + n);
        return;
    }
    int cap = len + n;
    if (b->refs == 1 && cap < 0x3FFFFFF0) cap = cap + cap / 2 + 16;
    Block* nb = Alloc(cap);
    std::memcpy(nb->chars(), m_p, len);
    std::memcpy(nb->chars() + len, p, n);
    nb->len = len + n;
    nb->chars()[len + n] = 0;
    Release();
    m_p = nb->chars();
}

// Appending a text to itself goes through a copy that shares the block. The count is then 2, so
// Append builds a new block from the unchanged bytes.
CString& CString::operator+=(const CString& s) {
    if (s.m_p == m_p) {
        CString copy(s);
        Append(copy.m_p, copy.GetLength());
    } else {
        Append(s.m_p, s.GetLength());
    }
    return *this;
}

CString& CString::operator+=(const char* psz) {
    if (psz) Append(psz, static_cast<int>(std::strlen(psz)));
    return *this;
}

CString& CString::operator+=(char ch) {
    Append(&ch, 1);
    return *this;
}

// GetBuffer reserves room for both parts in one block, and ReleaseBuffer(0) sets its length to
// zero. Both Appends then take the in-place path without growing.
CString operator+(const CString& a, const CString& b) {
    CString r;
    r.GetBuffer(a.GetLength() + b.GetLength());
    r.ReleaseBuffer(0);
    r.Append(a.m_p, a.GetLength());
    r.Append(b.m_p, b.GetLength());
    return r;
}

CString operator+(const CString& a, const char* b) {
    CString r(a);
    r += b;
    return r;
}

CString operator+(const char* a, const CString& b) {
    CString r(a);
    r += b;
    return r;
}

CString operator+(const CString& a, char b) {
    CString r(a);
    r += b;
    return r;
}

CString operator+(char a, const CString& b) {
    CString r(a);
    r += b;
    return r;
}

int CString::Compare(LPCTSTR psz) const { return CompareCodes932(View(), SafeView(psz), false); }

int CString::CompareNoCase(LPCTSTR psz) const { return CompareCodes932(View(), SafeView(psz), true); }

CString CString::Mid(int nFirst) const { return Mid(nFirst, GetLength() - nFirst); }

// A negative start or count becomes 0, the count is cut to what is left, and a start past the end
// gives an empty text. Example: "abcdef".Mid(4, 10) cuts the count to 2 and gives "ef". Asking for
// the whole text returns a copy sharing the block.
CString CString::Mid(int nFirst, int nCount) const {
    const int len = GetLength();
    if (nFirst < 0) nFirst = 0;
    if (nCount < 0) nCount = 0;
    if (nFirst > len) return CString();
    if (nCount > len - nFirst) nCount = len - nFirst;
    if (nFirst == 0 && nCount == len) return *this;
    return CString(m_p + nFirst, nCount);
}

CString CString::Left(int nCount) const {
    if (nCount < 0) nCount = 0;
    if (nCount >= GetLength()) return *this;
    return CString(m_p, nCount);
}

CString CString::Right(int nCount) const {
    const int len = GetLength();
    if (nCount < 0) nCount = 0;
    if (nCount >= len) return *this;
    return CString(m_p + len - nCount, nCount);
}

// Returns the leading run of characters that are all in the set: "12ab" with "0123456789" gives
// "12".
CString CString::SpanIncluding(LPCTSTR set) const {
    const std::string_view s = SafeView(set);
    const int len = GetLength();
    int i = 0;
    while (i < len) {
        const int n = CharLen932(m_p + i, len - i);
        if (!InSet(m_p + i, n, s)) break;
        i += n;
    }
    return Left(i);
}

CString CString::SpanExcluding(LPCTSTR set) const {
    const std::string_view s = SafeView(set);
    const int len = GetLength();
    int i = 0;
    while (i < len) {
        const int n = CharLen932(m_p + i, len - i);
        if (InSet(m_p + i, n, s)) break;
        i += n;
    }
    return Left(i);
}

// Full-width letters share the lead byte 0x82, so only the trail byte changes: 0x8281 has trail
// 0x81, minus 0x21 gives 0x60, so it becomes 0x8260. MakeUnique first, so texts sharing the block
// keep the old letters.
void CString::MakeUpper() {
    const int len = GetLength();
    if (len == 0) return;
    MakeUnique(len);
    for (int i = 0; i < len;) {
        const int n = CharLen932(m_p + i, len - i);
        if (n == 1) {
            if (m_p[i] >= 'a' && m_p[i] <= 'z') m_p[i] = static_cast<char>(m_p[i] - 0x20);
        } else {
            const unsigned c = CharCode932(m_p + i, 2);
            if (c >= 0x8281 && c <= 0x829A) m_p[i + 1] = static_cast<char>((c - 0x21) & 0xFF);
        }
        i += n;
    }
}

void CString::MakeLower() {
    const int len = GetLength();
    if (len == 0) return;
    MakeUnique(len);
    for (int i = 0; i < len;) {
        const int n = CharLen932(m_p + i, len - i);
        if (n == 1) {
            if (m_p[i] >= 'A' && m_p[i] <= 'Z') m_p[i] = static_cast<char>(m_p[i] + 0x20);
        } else {
            const unsigned c = CharCode932(m_p + i, 2);
            if (c >= 0x8260 && c <= 0x8279) m_p[i + 1] = static_cast<char>((c + 0x21) & 0xFF);
        }
        i += n;
    }
}

// Reverses the order of characters but keeps the two bytes of each character in order. The result
// is built in a separate buffer because characters can only be found by reading from the front.
void CString::MakeReverse() {
    const int len = GetLength();
    if (len < 2) return;
    std::string out(len, '\0');
    int o = len;
    for (int i = 0; i < len;) {
        const int n = CharLen932(m_p + i, len - i);
        o -= n;
        std::memcpy(&out[o], m_p + i, n);
        i += n;
    }
    MakeUnique(len);
    std::memcpy(m_p, out.data(), len);
}

// Only single-byte characters equal to chOld change, never a trail byte. The block is made unique
// on the first hit only, so a text with no hit keeps sharing its block.
int CString::Replace(char chOld, char chNew) {
    const int len = GetLength();
    int count = 0;
    for (int i = 0; i < len;) {
        const int n = CharLen932(m_p + i, len - i);
        if (n == 1 && m_p[i] == chOld) {
            if (count == 0) MakeUnique(len);
            m_p[i] = chNew;
            ++count;
        }
        i += n;
    }
    return count;
}

// Matches start only at character starts, and after a match the walk resumes past it, so matches
// never overlap: replacing "aa" with "b" in "aaa" gives "ba" and a count of 1.
int CString::Replace(LPCTSTR oldText, LPCTSTR newText) {
    const std::string_view from = SafeView(oldText);
    const std::string_view to = SafeView(newText);
    if (from.empty()) return 0;
    const int len = GetLength();
    // Most calls find nothing: one search of the bytes says so without stepping by character.
    if (std::string_view(m_p, static_cast<std::size_t>(len)).find(from) == std::string_view::npos) return 0;
    std::string out;
    int count = 0;
    int copied = 0;
    for (int i = 0; i < len;) {
        if (len - i >= static_cast<int>(from.size()) &&
            std::memcmp(m_p + i, from.data(), from.size()) == 0) {
            if (count == 0) out.reserve(len);
            out.append(m_p + copied, i - copied);
            out.append(to);
            i += static_cast<int>(from.size());
            copied = i;
            ++count;
            continue;
        }
        i += CharLen932(m_p + i, len - i);
    }
    // The byte search can find a match that starts only on a trail byte, which the character walk
    // steps over; the text then stays unchanged.
    if (count == 0) return 0;
    out.append(m_p + copied, len - copied);
    Assign(out.data(), static_cast<int>(out.size()));
    return count;
}

// Compacts the text in place, removing only single-byte characters equal to ch; Find says up front
// whether there is anything to remove.
int CString::Remove(char ch) {
    const int len = GetLength();
    if (Find(ch) < 0) return 0;
    MakeUnique(len);
    int o = 0;
    int count = 0;
    for (int i = 0; i < len;) {
        const int n = CharLen932(m_p + i, len - i);
        if (n == 1 && m_p[i] == ch) {
            ++count;
        } else {
            std::memmove(m_p + o, m_p + i, n);
            o += n;
        }
        i += n;
    }
    SetLength(o);
    return count;
}

int CString::Insert(int nIndex, char ch) { return Insert(nIndex, std::string(1, ch).c_str()); }

// The index is a byte offset clamped to 0..length. Returns the new length, or the old one when psz
// is null or empty.
int CString::Insert(int nIndex, LPCTSTR psz) {
    const std::string_view ins = SafeView(psz);
    const int len = GetLength();
    if (nIndex < 0) nIndex = 0;
    if (nIndex > len) nIndex = len;
    if (ins.empty()) return len;
    std::string out;
    out.reserve(len + ins.size());
    out.append(m_p, nIndex);
    out.append(ins);
    out.append(m_p + nIndex, len - nIndex);
    Assign(out.data(), static_cast<int>(out.size()));
    return GetLength();
}

// The count is cut to the bytes after nIndex. A count of zero or less, or an index at or past the
// end, changes nothing. Returns the resulting length.
int CString::Delete(int nIndex, int nCount) {
    const int len = GetLength();
    if (nIndex < 0) nIndex = 0;
    if (nCount > 0 && nIndex < len) {
        if (nCount > len - nIndex) nCount = len - nIndex;
        MakeUnique(len);
        std::memmove(m_p + nIndex, m_p + nIndex + nCount, len - nIndex - nCount);
        SetLength(len - nCount);
    }
    return GetLength();
}

void CString::TrimLeft() {
    const int len = GetLength();
    int i = 0;
    while (i < len && IsAsciiSpace(static_cast<unsigned char>(m_p[i]))) ++i;
    if (i > 0) Delete(0, i);
}

void CString::TrimLeft(char ch) {
    const int len = GetLength();
    int i = 0;
    while (i < len && m_p[i] == ch && CharLen932(m_p + i, len - i) == 1) ++i;
    if (i > 0) Delete(0, i);
}

void CString::TrimLeft(LPCTSTR targets) {
    const std::string_view set = SafeView(targets);
    const int len = GetLength();
    int i = 0;
    while (i < len) {
        const int n = CharLen932(m_p + i, len - i);
        if (!InSet(m_p + i, n, set)) break;
        i += n;
    }
    if (i > 0) Delete(0, i);
}

// Walks forward by character, and any two-byte character counts as kept, so a trail byte is never
// taken for a blank. keep ends at the last kept character: "ab  " gives keep 2 and becomes "ab".
void CString::TrimRight() {
    const int len = GetLength();
    int keep = 0;  // end of the last character that is no blank
    for (int i = 0; i < len;) {
        const int n = CharLen932(m_p + i, len - i);
        if (n == 2 || !IsAsciiSpace(static_cast<unsigned char>(m_p[i]))) keep = i + n;
        i += n;
    }
    if (keep < len) {
        MakeUnique(len);
        SetLength(keep);
    }
}

void CString::TrimRight(char ch) {
    const int len = GetLength();
    int keep = 0;
    for (int i = 0; i < len;) {
        const int n = CharLen932(m_p + i, len - i);
        if (n == 2 || m_p[i] != ch) keep = i + n;
        i += n;
    }
    if (keep < len) {
        MakeUnique(len);
        SetLength(keep);
    }
}

void CString::TrimRight(LPCTSTR targets) {
    const std::string_view set = SafeView(targets);
    const int len = GetLength();
    int keep = 0;
    for (int i = 0; i < len;) {
        const int n = CharLen932(m_p + i, len - i);
        if (!InSet(m_p + i, n, set)) keep = i + n;
        i += n;
    }
    if (keep < len) {
        MakeUnique(len);
        SetLength(keep);
    }
}

// Only a single-byte character can match, so a trail byte equal to ch is skipped.
int CString::Find(char ch, int nStart) const {
    const int len = GetLength();
    if (nStart < 0) nStart = 0;
    for (int i = nStart; i < len;) {
        const int n = CharLen932(m_p + i, len - i);
        if (n == 1 && m_p[i] == ch) return i;
        i += n;
    }
    return -1;
}

// An empty sub returns nStart after it is clamped up to 0, while a start past the end gives -1.
int CString::Find(LPCTSTR sub, int nStart) const {
    const std::string_view s = SafeView(sub);
    const int len = GetLength();
    if (nStart < 0) nStart = 0;
    if (nStart > len) return -1;
    if (s.empty()) return nStart;
    const int m = static_cast<int>(s.size());
    for (int i = nStart; i + m <= len;) {
        if (m_p[i] == s[0] && std::memcmp(m_p + i, s.data(), m) == 0) return i;
        i += CharLen932(m_p + i, len - i);
    }
    return -1;
}

// Walks forward and remembers the last hit, since stepping backward could not tell a lead byte
// from a trail byte.
int CString::ReverseFind(char ch) const {
    const int len = GetLength();
    int found = -1;
    for (int i = 0; i < len;) {
        const int n = CharLen932(m_p + i, len - i);
        if (n == 1 && m_p[i] == ch) found = i;
        i += n;
    }
    return found;
}

int CString::FindOneOf(LPCTSTR set) const {
    const std::string_view s = SafeView(set);
    const int len = GetLength();
    for (int i = 0; i < len;) {
        const int n = CharLen932(m_p + i, len - i);
        if (InSet(m_p + i, n, s)) return i;
        i += n;
    }
    return -1;
}

void CString::Format(LPCTSTR fmt, ...) {
    va_list args;
    va_start(args, fmt);
    FormatV(fmt, args);
    va_end(args);
}

// The first pass uses a copy of args, since a va_list is consumed by use, and vsnprintf returns
// the full length it needed. A result of 256 or more was cut short: 300 gives a 301-byte vector
// and a second pass with the original args. A negative result empties the text.
void CString::FormatV(LPCTSTR fmt, va_list args) {
    char small[256];
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(small, sizeof small, fmt ? fmt : "", copy);
    va_end(copy);
    if (n < 0) {
        Empty();
        return;
    }
    if (n < static_cast<int>(sizeof small)) {
        Assign(small, n);
        return;
    }
    std::vector<char> big(static_cast<std::size_t>(n) + 1);
    std::vsnprintf(big.data(), big.size(), fmt, args);
    Assign(big.data(), n);
}

// The assignment shares the table's block rather than copying its bytes.
BOOL CString::LoadString(UINT nID) {
    const CString* s = FindStringResource(nID);
    if (!s) {
        Empty();
        return FALSE;
    }
    *this = *s;
    return TRUE;
}

// Never shrinks below the current length. Afterwards the block is this text's alone, with at least
// nMinBufLength writable bytes plus the NUL.
LPTSTR CString::GetBuffer(int nMinBufLength) {
    if (nMinBufLength < GetLength()) nMinBufLength = GetLength();
    MakeUnique(nMinBufLength);
    return m_p;
}

// -1 takes the length from the first NUL in the buffer; a longer length is cut to the capacity.
void CString::ReleaseBuffer(int nNewLength) {
    if (Data()->refs < 0) return;  // never took a buffer: still the shared empty text
    if (nNewLength < 0) nNewLength = static_cast<int>(std::strlen(m_p));
    if (nNewLength > Data()->cap) nNewLength = Data()->cap;
    SetLength(nNewLength);
}

LPTSTR CString::GetBufferSetLength(int nNewLength) {
    if (nNewLength < 0) nNewLength = 0;
    GetBuffer(nNewLength);
    if (Data()->refs >= 0) SetLength(nNewLength);
    return m_p;
}

// The copy holds exactly len bytes, and assigning it shares that block and frees the larger one;
// an empty text ends on the shared empty block.
void CString::FreeExtra() {
    if (Data()->refs == 1 && Data()->cap > Data()->len) {
        CString copy(m_p, GetLength());
        *this = copy;
    }
}
