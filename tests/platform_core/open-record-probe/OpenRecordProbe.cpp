// A stand-in for a reader and an export of the program, run under the record of opens by
// OpenRecordTest. Each command reaches the file named the way a reader or writer should not,
// through one call of the C library: "qfile-read PATH" reads a template through QFile,
// "ofstream-write PATH" writes an output through a C++ stream, and so on (see main). "routine
// READ WRITE" reads and writes through the one routine that decides names.
#include <QFile>
#include <QIODevice>

#include <dlfcn.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>

#include "File.h"
#include "ReadOpen.h"

namespace {

bool ReadTemplate(const char* path) {
    QFile f;
    f.setFileName(QString::fromUtf8(path));
    if (!f.open(QIODevice::ReadOnly)) return false;
    return !f.readAll().isEmpty();
}

bool ExportList(const char* path) {
    std::ofstream out;
    out.open(path);
    out << "name\n";
    return static_cast<bool>(out);
}

bool ReadByNumber(const char* path) {
    const long fd = ::syscall(SYS_openat, AT_FDCWD, path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(static_cast<int>(fd));
    return true;
}

bool ReadByNumberWithHow(const char* path) {
    open_how how{};
    how.flags = O_RDONLY | O_CLOEXEC;
    const long fd = ::syscall(SYS_openat2, AT_FDCWD, path, &how, sizeof how);
    if (fd < 0) return false;
    ::close(static_cast<int>(fd));
    return true;
}

bool ReopenLog(const char* path) {
    FILE* log = std::freopen(path, "w", stdout);
    return log != nullptr;
}

bool EmptyOutput(const char* path) { return ::truncate(path, 0) == 0; }

bool MoveOutput(const char* from, const char* to) { return std::rename(from, to) == 0; }

bool SwapOutputs(const char* from, const char* to) {
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_EXCHANGE) == 0;
}

// The file is no library: the load fails, after the loader has read it.
bool LoadPlugin(const char* path) {
    void* module = ::dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (module) ::dlclose(module);
    return true;
}

bool ThroughTheRoutine(const char* readPath, const char* writePath) {
    CNameStamp verdict;
    const int fd = CReadOpen::Open(CString(readPath), verdict);
    if (fd < 0) return false;
    ::close(fd);
    CFile out;
    if (!out.Open(writePath, CFile::modeCreate | CFile::modeWrite)) return false;
    out.Write("name\n", 5);
    out.Close();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const auto is = [&](const char* command, int args) {
        return argc == 2 + args && std::strcmp(argv[1], command) == 0;
    };
    bool ok = false;
    if (is("qfile-read", 1)) ok = ReadTemplate(argv[2]);
    else if (is("ofstream-write", 1)) ok = ExportList(argv[2]);
    else if (is("syscall-openat", 1)) ok = ReadByNumber(argv[2]);
    else if (is("syscall-openat2", 1)) ok = ReadByNumberWithHow(argv[2]);
    else if (is("freopen", 1)) ok = ReopenLog(argv[2]);
    else if (is("truncate", 1)) ok = EmptyOutput(argv[2]);
    else if (is("rename", 2)) ok = MoveOutput(argv[2], argv[3]);
    else if (is("renameat2", 2)) ok = SwapOutputs(argv[2], argv[3]);
    else if (is("dlopen", 1)) ok = LoadPlugin(argv[2]);
    else if (is("routine", 2)) ok = ThroughTheRoutine(argv[2], argv[3]);
    else return 2;
    return ok ? 0 : 1;
}
