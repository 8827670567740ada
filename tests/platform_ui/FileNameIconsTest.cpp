// The file dialogs' icon and type of a listed file come from its name and what lstat says it is,
// never from its bytes: a FIFO (or a link to one) is never read, a file whose bytes say XML but
// whose name says nothing is a file of no known type.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QTemporaryDir>

#include <cstring>
#include <string>

#include "FileNameIconProvider.h"

namespace {

QString Comment(const char* mimeType) {
    return QMimeDatabase().mimeTypeForName(QString::fromLatin1(mimeType)).comment();
}

TEST(FileNameIcons, TypesComeFromTheNameAndTheKindNeverFromTheBytes) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const std::string dir = tmp.path().toStdString();
    const auto at = [&](const char* name) { return dir + "/" + name; };
    const auto put = [&](const char* name, const std::string& bytes) {
        const int fd = ::open(at(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ::close(fd);
    };
    put("cards.csv", "name,note\r\n");
    put("notes", "<?xml version=\"1.0\"?>\n<QUELT/>\n");
    ASSERT_EQ(::mkfifo(at("pipe.csv").c_str(), 0644), 0);
    ASSERT_EQ(::symlink(at("pipe.csv").c_str(), at("link.txt").c_str()), 0);
    ASSERT_EQ(::symlink(at("none").c_str(), at("gone.csv").c_str()), 0);
    ASSERT_EQ(::mkdir(at("folder").c_str(), 0755), 0);
    ASSERT_EQ(::symlink(at("folder").c_str(), at("into").c_str()), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, at("sock").c_str(), sizeof a.sun_path - 1);
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    // The FIFO holds more than a reader of its first bytes takes, so that an open and a read of
    // it return at once: a byte gone tells that it was read.
    const int fifo = ::open(at("pipe.csv").c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(fifo, 0);
    const std::string filler(20000, ',');
    ASSERT_EQ(::write(fifo, filler.data(), filler.size()), static_cast<ssize_t>(filler.size()));

    const QString folder =
        FileNameIconProvider::Shared()->type(QFileInfo(QDir::rootPath() + QStringLiteral("tmp")));
    const struct {
        const char* name;
        QString type;
    } cases[] = {
        {"cards.csv", Comment("text/csv")},
        {"notes", Comment("application/octet-stream")},  // by name: nothing, whatever the bytes say
        {"pipe.csv", Comment("inode/fifo")},
        {"link.txt", Comment("text/plain")},  // a link to the FIFO: the link's name
        {"gone.csv", Comment("text/csv")},
        {"folder", folder},
        {"into", folder},
        {"sock", Comment("inode/socket")},
    };
    const FileNameIconProvider& icons = *FileNameIconProvider::Shared();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QFileInfo info(QString::fromStdString(at(c.name)));
        EXPECT_EQ(icons.type(info).toStdString(), c.type.toStdString());
        EXPECT_FALSE(icons.icon(info).isNull());
    }
    int left = 0;
    ASSERT_EQ(::ioctl(fifo, FIONREAD, &left), 0);
    EXPECT_EQ(left, static_cast<int>(filler.size())) << "the FIFO was read";
    ::close(fifo);
    ::close(sock);
}

}  // namespace
