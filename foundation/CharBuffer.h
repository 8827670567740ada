#pragma once
// CCharBuffer: a growable byte buffer for text built one piece at a time (request bodies, RTF
// escaping). The text is always zero-terminated and the buffer always owns storage, so
// GetData() is never null. Growth at least doubles, so appending n bytes one at a time costs
// O(n) copies in all.
#include <memory>

class CCharBuffer {
public:
    CCharBuffer() : CCharBuffer(254) {}
    explicit CCharBuffer(int capacity);
    CCharBuffer(const CCharBuffer&) = delete;
    CCharBuffer& operator=(const CCharBuffer&) = delete;

    // Discards the text and the storage; the capacity becomes n (0 or more) with an empty text.
    void Reset(int capacity);
    // Appends a zero-terminated text (a null pointer appends nothing).
    void Append(const char* text);
    // Appends one byte.
    void AppendChar(char c);

    // The text; valid until the next append, reset or destruction.
    const char* GetData() const { return m_data.get(); }
    int GetLength() const { return m_length; }
    int GetCapacity() const { return m_capacity; }

private:
    void Grow(long long needed);
    void AppendBytes(const char* p, long long n);

    std::unique_ptr<char[]> m_data;
    int m_length = 0;
    int m_capacity = 0;
};
