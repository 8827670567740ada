#include "ReadOpen.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "Codec932.h"
#include "FileSystem.h"
#include "NameWalk.h"
#include "Paths.h"
#include "RoutineOpen.h"
#include "SystemCalls.h"

namespace {

// How often a name is walked again where the open cannot go through the descriptor held (a
// system without /proc) and the name no longer holds what was looked at.
constexpr int kTries = 16;

bool SameObject(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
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
    const CRoutineOpen routine;
    verdict = CNameStamp();
    for (int attempt = 0; attempt < kTries; ++attempt) {
        // The whole way is walked and held (CNameWalk): every link on it looked at for its
        // owner, and the file opened is the very one looked at.
        CNameWalk walk;
        int err = walk.Walk(fs);
        if (err) {
            if (err == ENOENT) verdict.m_kind = CNameStamp::Nothing;
            errno = err;
            return -1;
        }
        err = walk.Holds() ? walk.Follow() : ENOENT;
        verdict = walk.Stamp();
        if (walk.MetOthersLink() && others == kRefuseOthersLink && walk.Holds()) {
            errno = kOthersLinkError;
            return -1;
        }
        if (err) {
            errno = err;
            return -1;
        }
        // Only a regular file is opened: the open never waits on a pipe or device.
        const struct stat& looked = walk.EndStat();
        if (!S_ISREG(looked.st_mode)) {
            errno = S_ISDIR(looked.st_mode) ? EISDIR : ENXIO;
            return -1;
        }
        walk.Looked();
        // Opened through the descriptor held, never through a name; where the system has no
        // /proc, by the name in the folder held, which must still hold the file looked at.
        const std::string held = "/proc/self/fd/" + std::to_string(walk.End());
        int fd = sys_io::Open(held.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0 && errno == ENOENT) {
            fd = sys_io::OpenAt(walk.EndFolder(), walk.EndName().c_str(),
                                O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
            // A link took the name of the file looked at: walk again.
            if (fd < 0 && errno == ELOOP) continue;
        }
        if (fd < 0) return -1;
        struct stat opened {};
        if (::fstat(fd, &opened) != 0) {
            const int statErr = errno;
            sys_io::Close(fd);
            errno = statErr;
            return -1;
        }
        if (!SameObject(opened, looked)) {
            sys_io::Close(fd);
            continue;
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        if (verdict.IsLink() || verdict.IsOthersLink()) verdict.m_toPath = OpenedFilePath(fd);
        return fd;
    }
    verdict = CNameStamp();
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
    CString text = link.InSharedFolder()
                       ? SJ("このファイル名は、") + link.WayWriters().Words(SJ("フォルダー")) +
                             SJ("にあるリンクです")
                       : SJ("このファイル名は他のユーザー（") + UserName(link.Owner()) +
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
