#pragma once
// The file-system calls of the program's readers and writers, in one place, so that tests can
// put a failing device under them: the double counts every call and fails the n-th (of any
// kind, or of one kind) with an error number, or cuts the n-th write short. Thread-safe; without
// a plan each call is the system's own.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

namespace sys_io {

enum class Call { Any, Open, Create, Read, Pread, Write, Fsync, Close, Rename, Unlink, FolderFsync, Stat, Mkdir };

int Open(const char* path, int flags, mode_t mode = 0);
// openat(2): a name in the folder of the descriptor, counted as Open (or Create with O_CREAT).
int OpenAt(int folder, const char* name, int flags, mode_t mode = 0);
// mkostemp(3): a new file from the template, which receives its name.
int CreateTemporary(char* pathTemplate, int flags);
// A new file of mode 0600 in the folder of the descriptor, named the prefix and six random
// characters (never through a link or over an existing name); the name without its folder is
// stored in name. -1 with errno on failure.
int CreateTemporaryAt(int folder, const std::string& prefix, int flags, std::string& name);
ssize_t Read(int fd, void* buffer, std::size_t count);
ssize_t Pread(int fd, void* buffer, std::size_t count, off_t offset);
ssize_t Write(int fd, const void* buffer, std::size_t count);
// Write until every byte is written, again after an interruption; false on any error.
bool WriteAll(int fd, const void* buffer, std::size_t count);
int Fsync(int fd);
int Close(int fd);
int Rename(const char* from, const char* to);
// renameat(2) between names of two folders given by descriptor.
int RenameAt(int fromFolder, const char* from, int toFolder, const char* to);
int Unlink(const char* path);
int UnlinkAt(int folder, const char* name);
// Opens the folder and syncs it, so that a rename in it is durable; 0, or -1 with errno.
int FsyncFolder(const char* path);
// Syncs a folder opened with OpenFolder; counted as a folder sync.
int FsyncFolderAt(int folder);
// Opens a folder for the calls above: read-only where the user may read it, else for its names
// alone (O_PATH); -1 with errno on failure. Counted as Open. OpenFolderAt takes a relative path
// from the folder open on base (an absolute one as it stands).
int OpenFolder(const char* path);
int OpenFolderAt(int base, const char* path);
int Stat(const char* path, struct stat* st);
int Mkdir(const char* path, mode_t mode);

// The folder part of a path ("." for a bare name, "/" for a name in the root).
std::string DirOf(const std::string& path);
// The file that a write to this path really replaces: symbolic links are followed, so that the
// link survives and the file it names gets the new contents.
std::string ResolveTarget(const std::string& path);

}  // namespace sys_io

namespace platform_testing {

// What the failing device does: the n-th call (counted from 1 once the plan is set) of the
// kind (Any: of every kind) fails with the error number, or, when shortWrite is set and it is
// a write, writes half its bytes (at least one) and says so. n = 0 fails nothing and only counts.
// A lasting fault fails every later call of its kind too, as a folder that refuses the user
// does: a caller that tries again meets it again.
struct FaultPlan {
    sys_io::Call kind = sys_io::Call::Any;
    long n = 0;
    int error = 0;
    bool shortWrite = false;
    bool lasting = false;
};
void SetFaultPlan(const FaultPlan& plan);
void ClearFaultPlan();
// The calls of the kind made since the plan was set (Any: all), and whether its fault happened.
long FaultCalls(sys_io::Call kind);
bool FaultHappened();
// Every call since the plan was set, in the order made.
std::vector<sys_io::Call> FaultTrace();

}  // namespace platform_testing
