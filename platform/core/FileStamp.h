#pragma once
// CFileStamp: what a file looked like when the program read or wrote it (its size, its
// modification time and a hash of its first and last blocks), so that a later save can tell
// whether another program has changed the file since.
#include <cstdint>

#include "CString.h"

class CFileStamp {
public:
    // The stamp of the file at the path now; an unknown stamp when it cannot be read.
    static CFileStamp Of(const CString& path);
    // The stamp of the regular file open on the descriptor (its position is left alone).
    static CFileStamp OfDescriptor(int fd);

    bool IsKnown() const { return m_known; }
    bool operator==(const CFileStamp& other) const {
        return m_known == other.m_known && m_size == other.m_size && m_sec == other.m_sec &&
               m_nsec == other.m_nsec && m_hash == other.m_hash;
    }
    bool operator!=(const CFileStamp& other) const { return !(*this == other); }

private:
    bool m_known = false;
    std::uint64_t m_size = 0;
    std::int64_t m_sec = 0;
    long m_nsec = 0;
    std::uint64_t m_hash = 0;
};
