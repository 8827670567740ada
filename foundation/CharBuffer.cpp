/*
 * Keeps a zero-terminated byte text with its length and capacity. Every append goes through
 * AppendBytes, which asks Grow for more room when the text would not fit.
 */
#include "CharBuffer.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <stdexcept>

CCharBuffer::CCharBuffer(int capacity) { Reset(capacity); }

void CCharBuffer::Reset(int capacity) {
    if (capacity < 0) capacity = 0;
    // The byte beyond the capacity holds the terminating zero.
    m_data = std::make_unique<char[]>(static_cast<std::size_t>(capacity) + 1);
    m_data[0] = 0;
    m_length = 0;
    m_capacity = capacity;
}

void CCharBuffer::Grow(long long needed) {
    // The new capacity is the larger of twice the need and twice the old capacity, capped at
    // INT_MAX - 1. For example, with capacity 254 and a need of 255 it becomes 510.
    const long long grown = std::max(2 * needed, 2LL * m_capacity);
    if (needed > INT_MAX - 1) throw std::length_error("CCharBuffer: text too long");
    const int capacity = static_cast<int>(std::min<long long>(grown, INT_MAX - 1));
    auto data = std::make_unique<char[]>(static_cast<std::size_t>(capacity) + 1);
    // Copying m_length + 1 bytes carries the terminating zero across.
    std::memcpy(data.get(), m_data.get(), static_cast<std::size_t>(m_length) + 1);
    m_data = std::move(data);
    m_capacity = capacity;
}

void CCharBuffer::AppendBytes(const char* p, long long n) {
    if (n <= 0) return;
    const long long needed = static_cast<long long>(m_length) + n;
    if (m_capacity < needed) Grow(needed);
    std::memcpy(m_data.get() + m_length, p, static_cast<std::size_t>(n));
    m_length += static_cast<int>(n);
    m_data[m_length] = 0;
}

void CCharBuffer::Append(const char* text) {
    if (text) AppendBytes(text, static_cast<long long>(std::strlen(text)));
}

void CCharBuffer::AppendChar(char c) { AppendBytes(&c, 1); }
