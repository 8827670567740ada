#include "ReadOpen.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "Codec932.h"
#include "FileSystem.h"
#include "Paths.h"
#include "SystemCalls.h"

namespace {

// How often a name that changes between the look and the open is looked at again.
constexpr int kTries = 16;

bool SameObject(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The path a link leads to now, as the system resolves it; what it says when it leads nowhere.
CString LinkTarget(const std::string& fs) {
    std::string text;
    if (char* real = ::realpath(fs.c_str(), nullptr)) {
        text = real;
        std::free(real);
    } else {
        char buf[PATH_MAX];
        const ssize_t n = ::readlink(fs.c_str(), buf, sizeof buf - 1);
        if (n > 0) text.assign(buf, static_cast<std::size_t>(n));
    }
    CString shown;
    return FromFsPath(text, shown) ? shown : CString();
}

}  // namespace

int CReadOpen::Open(const CString& path, CNameStamp& verdict, Others others) {
    verdict = CNameStamp();
    std::string fs;
    if (!ToFsPath(path, fs) || fs.empty()) {
        errno = EINVAL;
        return -1;
    }
    return OpenFs(fs, verdict, others);
}

int CReadOpen::OpenFs(const std::string& fs, CNameStamp& verdict, Others others) {
    verdict = CNameStamp();
    for (int attempt = 0; attempt < kTries; ++attempt) {
        struct stat looked {};
        if (::lstat(fs.c_str(), &looked) != 0) {
            if (errno == ENOENT) verdict.m_kind = CNameStamp::Nothing;
            return -1;
        }
        const bool link = S_ISLNK(looked.st_mode);
        if (link && !CNameStamp::IsUsersOrSystems(looked.st_uid) && others == kRefuseOthersLink) {
            struct stat to {};
            const bool leads = ::stat(fs.c_str(), &to) == 0;
            verdict = CNameStamp::FromStat(looked, leads ? &to : nullptr);
            verdict.m_toPath = LinkTarget(fs);
            errno = kOthersLinkError;
            return -1;
        }
        // The open never waits (on a pipe without a writer, a device); only a regular file is
        // kept.
        const int fd = sys_io::Open(
            fs.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | (link ? 0 : O_NOFOLLOW));
        if (fd < 0) {
            // A link took the name of what was looked at: look again.
            if (errno == ELOOP && !link) continue;
            return -1;
        }
        struct stat opened {}, now {}, to {};
        int err = 0;
        if (::fstat(fd, &opened) != 0)
            err = errno;
        else if (S_ISDIR(opened.st_mode))
            err = EISDIR;
        else if (!S_ISREG(opened.st_mode))
            err = ENXIO;
        if (err) {
            sys_io::Close(fd);
            errno = err;
            return -1;
        }
        // The name must still hold what was looked at, and a link still lead to the file open.
        const bool held = ::lstat(fs.c_str(), &now) == 0 && SameObject(now, looked) &&
                          (link ? S_ISLNK(now.st_mode) && ::stat(fs.c_str(), &to) == 0 &&
                                      SameObject(to, opened)
                                : SameObject(now, opened));
        if (!held) {
            sys_io::Close(fd);
            continue;
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        verdict = CNameStamp::FromStat(now, link ? &opened : nullptr);
        if (link) verdict.m_toPath = OpenedFilePath(fd);
        return fd;
    }
    errno = kNameMovedError;
    return -1;
}

bool CReadOpen::StillHolds(const CString& path, const CNameStamp& verdict, int fd) {
    std::string fs;
    return ToFsPath(path, fs) && StillHoldsFs(fs, verdict, fd);
}

bool CReadOpen::StillHoldsFs(const std::string& fs, const CNameStamp& verdict, int fd) {
    struct stat now {}, opened {}, to {};
    if (fd < 0 || ::fstat(fd, &opened) != 0 || ::lstat(fs.c_str(), &now) != 0 || !verdict.Is(now))
        return false;
    if (!verdict.IsLink()) return SameObject(now, opened);
    return S_ISLNK(now.st_mode) && ::stat(fs.c_str(), &to) == 0 && SameObject(to, opened);
}

CString CReadOpen::OthersLinkWords(const CNameStamp& link, const CString& leadsTo) {
    const CString& to = leadsTo.IsEmpty() ? link.LeadsToPath() : leadsTo;
    CString text = SJ("このファイル名は他のユーザー（") + UserName(link.Owner()) +
                   SJ("）が作ったリンクです");
    if (!to.IsEmpty()) text += SJ("。リンク先は ") + to + SJ(" です");
    return text + SJ("。");
}

CString CReadOpen::RefusalText(const CNameStamp& link) {
    return OthersLinkWords(link) + SJ("リンク先の内容を取り込まないよう、読み込みません。");
}

CString CReadOpen::ReasonFor(int err, const CNameStamp& verdict) {
    if (err == kOthersLinkError && verdict.IsOthersLink()) return RefusalText(verdict);
    if (err == kNameMovedError)
        return SJ("読み込む間にファイル名の指すものが入れ替わり続けたため、読み込みません。");
    return CString();
}
