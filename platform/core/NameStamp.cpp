#include "NameStamp.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "Paths.h"

CNameStamp CNameStamp::Of(const CString& path) {
    CNameStamp stamp;
    std::string fs;
    if (!ToFsPath(path, fs)) return stamp;
    struct stat st {};
    if (::lstat(fs.c_str(), &st) != 0) {
        if (errno == ENOENT) stamp.m_kind = Nothing;
        return stamp;
    }
    stamp.m_dev = st.st_dev;
    stamp.m_ino = st.st_ino;
    stamp.m_kind = S_ISREG(st.st_mode) ? File : S_ISLNK(st.st_mode) ? Link : Other;
    if (stamp.m_kind == Link && ::stat(fs.c_str(), &st) == 0) {
        stamp.m_leadsTo = true;
        stamp.m_toDev = st.st_dev;
        stamp.m_toIno = st.st_ino;
    }
    return stamp;
}
