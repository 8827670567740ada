#include "FileStamp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "Paths.h"
#include "ReadOpen.h"

namespace {

constexpr std::size_t kBlock = 1 << 16;

// FNV-1a over the bytes, continuing from the hash given.
std::uint64_t Hash(std::uint64_t hash, const char* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        hash ^= static_cast<unsigned char>(p[i]);
        hash *= 1099511628211ull;
    }
    return hash;
}

// Reads n bytes at the offset; false when they cannot all be read.
bool ReadAt(int fd, std::vector<char>& buf, std::size_t n, off_t at) {
    buf.resize(n);
    std::size_t done = 0;
    while (done < n) {
        const ssize_t r = ::pread(fd, buf.data() + done, n - done, at + static_cast<off_t>(done));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        done += static_cast<std::size_t>(r);
    }
    return true;
}

}  // namespace

CFileStamp CFileStamp::Of(const CString& path) {
    std::string fs;
    if (!ToFsPath(path, fs)) return CFileStamp();
    // Through the one open of a name: only a regular file, never waiting on a pipe. The stamp
    // is of whatever the name holds now, through any link, as the save would meet it.
    CNameStamp held;
    const int fd = CReadOpen::OpenFs(fs, held, CReadOpen::kThroughOthersLink);
    if (fd < 0) return CFileStamp();
    const CFileStamp stamp = OfDescriptor(fd);
    ::close(fd);
    return stamp;
}

CFileStamp CFileStamp::OfDescriptor(int fd) {
    CFileStamp stamp;
    struct stat st {};
    std::vector<char> buf;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    std::uint64_t hash = 14695981039346656037ull;
    if (ok) {
        const auto size = static_cast<std::uint64_t>(st.st_size);
        const std::size_t head = size < kBlock ? static_cast<std::size_t>(size) : kBlock;
        ok = ReadAt(fd, buf, head, 0);
        if (ok) hash = Hash(hash, buf.data(), head);
        if (ok && size > kBlock) {
            const std::size_t tail = size - kBlock < kBlock ? static_cast<std::size_t>(size - kBlock) : kBlock;
            ok = ReadAt(fd, buf, tail, static_cast<off_t>(size - tail));
            if (ok) hash = Hash(hash, buf.data(), tail);
        }
        stamp.m_size = size;
    }
    if (!ok) return CFileStamp();
    stamp.m_known = true;
    stamp.m_sec = st.st_mtim.tv_sec;
    stamp.m_nsec = st.st_mtim.tv_nsec;
    stamp.m_hash = hash;
    return stamp;
}
