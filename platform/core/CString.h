#pragma once
// CString: a text of code page 932 bytes, reference-counted with copy on write. Every search,
// replacement and trim steps by character, so no match ever starts on a trail byte.
#include <cstdarg>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "WinTypes.h"

class CString {
public:
    CString() noexcept;
    CString(const CString& other) noexcept;
    CString(CString&& other) noexcept;
    // The text in a block that is never counted nor freed, for texts that live as long as the
    // program: copies of it on any thread share the block without touching it.
    static CString Immortal(CString text);
    CString(const char* psz);  // NOLINT: implicit, as the class library has it
    CString(const unsigned char* psz);
    CString(const char* p, int nLength);
    CString(std::string_view bytes);  // NOLINT
    explicit CString(char ch, int nRepeat = 1);
    ~CString();

    CString& operator=(const CString& other) noexcept;
    CString& operator=(CString&& other) noexcept;
    CString& operator=(const char* psz);
    CString& operator=(char ch);

    CString& operator+=(const CString& s);
    CString& operator+=(const char* psz);
    CString& operator+=(char ch);
    void Append(const char* p, int n);

    int GetLength() const noexcept { return Data()->len; }
    BOOL IsEmpty() const noexcept { return Data()->len == 0; }
    void Empty();

    char GetAt(int i) const { return m_p[i]; }
    template <class I>
        requires std::is_integral_v<I>
    char operator[](I i) const {
        return m_p[i];
    }
    void SetAt(int i, char ch);

    operator LPCTSTR() const noexcept { return m_p; }  // NOLINT: as the class library has it
    LPCTSTR GetString() const noexcept { return m_p; }
    std::string_view View() const noexcept { return std::string_view(m_p, Data()->len); }
    std::string ToStdString() const { return std::string(m_p, Data()->len); }

    // Comparison by character codes (a single byte sorts before any two-byte character).
    int Compare(LPCTSTR psz) const;
    // As Compare, with ASCII letters and the full-width letters folded.
    int CompareNoCase(LPCTSTR psz) const;
    int Collate(LPCTSTR psz) const { return Compare(psz); }

    CString Mid(int nFirst) const;
    CString Mid(int nFirst, int nCount) const;
    CString Left(int nCount) const;
    CString Right(int nCount) const;
    CString SpanIncluding(LPCTSTR set) const;
    CString SpanExcluding(LPCTSTR set) const;

    void MakeUpper();
    void MakeLower();
    void MakeReverse();

    int Replace(char chOld, char chNew);
    int Replace(LPCTSTR oldText, LPCTSTR newText);
    int Remove(char ch);
    int Insert(int nIndex, char ch);
    int Insert(int nIndex, LPCTSTR psz);
    int Delete(int nIndex, int nCount = 1);

    void TrimLeft();
    void TrimLeft(char ch);
    void TrimLeft(LPCTSTR targets);
    void TrimRight();
    void TrimRight(char ch);
    void TrimRight(LPCTSTR targets);
    void Trim() { TrimRight(); TrimLeft(); }

    int Find(char ch) const { return Find(ch, 0); }
    int Find(char ch, int nStart) const;
    int Find(LPCTSTR sub) const { return Find(sub, 0); }
    int Find(LPCTSTR sub, int nStart) const;
    int ReverseFind(char ch) const;
    int FindOneOf(LPCTSTR set) const;

    void Format(LPCTSTR fmt, ...) __attribute__((format(printf, 2, 3)));
    void FormatV(LPCTSTR fmt, va_list args);

    // Loads a string of the program's string tables; FALSE (and an empty text) when none has the id.
    BOOL LoadString(UINT nID);

    LPTSTR GetBuffer(int nMinBufLength);
    void ReleaseBuffer(int nNewLength = -1);
    LPTSTR GetBufferSetLength(int nNewLength);
    void FreeExtra();

    friend CString operator+(const CString& a, const CString& b);
    friend CString operator+(const CString& a, const char* b);
    friend CString operator+(const char* a, const CString& b);
    friend CString operator+(const CString& a, char b);
    friend CString operator+(char a, const CString& b);

    friend bool operator==(const CString& a, const CString& b) noexcept { return a.View() == b.View(); }
    friend bool operator==(const CString& a, const char* b) { return a.View() == std::string_view(b ? b : ""); }
    friend bool operator!=(const CString& a, const CString& b) noexcept { return !(a == b); }
    friend bool operator!=(const CString& a, const char* b) { return !(a == b); }
    friend bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
    friend bool operator<(const CString& a, const char* b) { return a.Compare(b) < 0; }
    friend bool operator>(const CString& a, const CString& b) { return a.Compare(b) > 0; }
    friend bool operator<=(const CString& a, const CString& b) { return a.Compare(b) <= 0; }
    friend bool operator>=(const CString& a, const CString& b) { return a.Compare(b) >= 0; }

private:
    struct Block {
        int refs;  // -1 for the shared empty block, which is never freed
        int len;
        int cap;
        char* chars() { return reinterpret_cast<char*>(this + 1); }
    };
    Block* Data() const noexcept { return reinterpret_cast<Block*>(m_p) - 1; }
    static Block* Alloc(int cap);
    static char* EmptyChars() noexcept;
    void Release() noexcept;
    void Assign(const char* p, int n);
    void MakeUnique(int minCap);
    void SetLength(int n);

    char* m_p;
};

// Compares two byte texts by code page 932 character codes; Compare and CompareNoCase use it.
int CompareCodes932(std::string_view a, std::string_view b, bool foldCase);

template <>
struct std::hash<CString> {
    std::size_t operator()(const CString& s) const noexcept {
        return std::hash<std::string_view>()(s.View());
    }
};
