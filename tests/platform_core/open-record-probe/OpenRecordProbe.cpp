// A stand-in for a reader and an export of the program, run under the record of opens by
// OpenRecordTest: "qfile-read PATH" reads a template the way a reader should not, "ofstream-write
// PATH" writes an output the same way, "routine READ WRITE" reads and writes through the one
// routine that decides names.
#include <QFile>
#include <QIODevice>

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
    if (argc == 3 && std::strcmp(argv[1], "qfile-read") == 0) return ReadTemplate(argv[2]) ? 0 : 1;
    if (argc == 3 && std::strcmp(argv[1], "ofstream-write") == 0) return ExportList(argv[2]) ? 0 : 1;
    if (argc == 4 && std::strcmp(argv[1], "routine") == 0)
        return ThroughTheRoutine(argv[2], argv[3]) ? 0 : 1;
    return 2;
}
