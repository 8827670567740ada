#pragma once
// CNameStamp: what a name in a folder held when the program read or wrote it: nothing, a file
// (its device and inode), or a link (and the file it led to). A side file whose name holds
// something else at the next save has been replaced meanwhile (in a folder others can write,
// perhaps by a link planted to make the save write elsewhere).
#include <sys/types.h>

#include "CString.h"

class CNameStamp {
public:
    enum Kind { Unknown, Nothing, File, Link, Other };

    // The stamp of the name now.
    static CNameStamp Of(const CString& path);

    Kind GetKind() const { return m_kind; }
    bool IsLink() const { return m_kind == Link; }
    bool operator==(const CNameStamp& other) const {
        return m_kind == other.m_kind && m_dev == other.m_dev && m_ino == other.m_ino &&
               m_leadsTo == other.m_leadsTo && m_toDev == other.m_toDev && m_toIno == other.m_toIno;
    }
    bool operator!=(const CNameStamp& other) const { return !(*this == other); }

private:
    Kind m_kind = Unknown;
    dev_t m_dev = 0;
    ino_t m_ino = 0;
    // For a link: whether it led to a file, and which.
    bool m_leadsTo = false;
    dev_t m_toDev = 0;
    ino_t m_toIno = 0;
};
