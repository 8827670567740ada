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
    // The last name is looked at through its folder, and what it holds is kept open (O_PATH)
    // until the check after the open: held, its inode cannot be freed and its number given to
    // another file or link meanwhile, so the check cannot take a new one for it.
    const std::size_t slash = fs.rfind('/');
    const std::string folderPath =
        slash == std::string::npos ? "." : slash == 0 ? "/" : fs.substr(0, slash);
    const std::string base = slash == std::string::npos ? fs : fs.substr(slash + 1);
    if (base.empty() || base == "." || base == "..") {
        errno = EISDIR;
        return -1;
    }
    const int folder = ::open(folderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        if (errno == ENOENT) verdict.m_kind = CNameStamp::Nothing;
        return -1;
    }
    auto done = [folder](int fd, int err) {
        ::close(folder);
        errno = err;
        return fd;
    };
    for (int attempt = 0; attempt < kTries; ++attempt) {
        const int held = ::openat(folder, base.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (held < 0) {
            const int err = errno;
            if (err == ENOENT) verdict.m_kind = CNameStamp::Nothing;
            return done(-1, err);
        }
        auto release = [held](int err) {
            ::close(held);
            errno = err;
        };
        struct stat looked {};
        if (::fstat(held, &looked) != 0) {
            const int err = errno;
            release(err);
            return done(-1, err);
        }
        const bool link = S_ISLNK(looked.st_mode);
        if (link && !CNameStamp::IsUsersOrSystems(looked.st_uid) && others == kRefuseOthersLink) {
            struct stat to {};
            const bool leads = ::stat(fs.c_str(), &to) == 0;
            verdict = CNameStamp::FromStat(looked, leads ? &to : nullptr);
            verdict.m_toPath = LinkTarget(fs);
            release(0);
            return done(-1, kOthersLinkError);
        }
        // A link is gone through by the text it holds, read from the link kept open, so that
        // what is opened is where this very link leads. The open never waits (on a pipe
        // without a writer, a device); only a regular file is kept.
        std::string target = base;
        if (link) {
            char buf[PATH_MAX];
            const ssize_t n = ::readlinkat(held, "", buf, sizeof buf);
            if (n <= 0 || n >= static_cast<ssize_t>(sizeof buf)) {
                const int err = n < 0 ? errno : ENAMETOOLONG;
                release(err);
                return done(-1, err);
            }
            target.assign(buf, static_cast<std::size_t>(n));
        }
        const int fd = sys_io::OpenAt(folder, target.c_str(),
                                      O_RDONLY | O_CLOEXEC | O_NONBLOCK | (link ? 0 : O_NOFOLLOW));
        if (fd < 0) {
            const int err = errno;
            release(err);
            // A link took the name of what was looked at: look again.
            if (err == ELOOP && !link) continue;
            return done(-1, err);
        }
        struct stat opened {}, now {};
        int err = 0;
        if (::fstat(fd, &opened) != 0)
            err = errno;
        else if (S_ISDIR(opened.st_mode))
            err = EISDIR;
        else if (!S_ISREG(opened.st_mode))
            err = ENXIO;
        if (err) {
            sys_io::Close(fd);
            release(err);
            return done(-1, err);
        }
        // The name must still hold what was looked at; a file must be the one open.
        const bool holds = ::fstatat(folder, base.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
                           SameObject(now, looked) && (link || SameObject(now, opened));
        release(0);
        if (!holds) {
            sys_io::Close(fd);
            continue;
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        verdict = CNameStamp::FromStat(now, link ? &opened : nullptr);
        if (link) verdict.m_toPath = OpenedFilePath(fd);
        return done(fd, 0);
    }
    return done(-1, kNameMovedError);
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

CString CReadOpen::ChangedWhileReadText() {
    return SJ("読み込む間にファイル名の指すものが入れ替わったため、読み込みません。");
}

CString CReadOpen::ReasonFor(int err, const CNameStamp& verdict) {
    if (err == kOthersLinkError && verdict.IsOthersLink()) return RefusalText(verdict);
    if (err == kNameMovedError)
        return SJ("読み込む間にファイル名の指すものが入れ替わり続けたため、読み込みません。");
    return CString();
}
