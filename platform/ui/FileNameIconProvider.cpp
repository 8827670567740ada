#include "FileNameIconProvider.h"

#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeDatabase>

#include "NameStamp.h"
#include "Paths.h"

namespace {

// What stands at the path itself (a link is not followed); false when nothing does.
bool LinkStatus(const QFileInfo& info, mode_t& mode) {
    struct stat st {};
    if (::lstat(QFile::encodeName(info.absoluteFilePath()).constData(), &st) != 0) return false;
    mode = st.st_mode;
    return true;
}

// A folder, or a link the dialog enters as one (the model has already asked the system where
// it leads: a stat, which opens nothing); not another user's link.
bool ShownAsFolder(const QFileInfo& info, mode_t mode) {
    return S_ISDIR(mode) || (S_ISLNK(mode) && info.isDir() && !FileNameIconProvider::IsOthersLink(info));
}

// The type of a file other than a regular file or a link (a FIFO, a socket, a device): from its
// kind, as the database names it.
QMimeType SpecialFileType(mode_t mode) {
    const QMimeDatabase db;
    if (S_ISFIFO(mode)) return db.mimeTypeForName(QStringLiteral("inode/fifo"));
    if (S_ISSOCK(mode)) return db.mimeTypeForName(QStringLiteral("inode/socket"));
    if (S_ISCHR(mode)) return db.mimeTypeForName(QStringLiteral("inode/chardevice"));
    if (S_ISBLK(mode)) return db.mimeTypeForName(QStringLiteral("inode/blockdevice"));
    return {};
}

// The type a regular file (or a link to one) has by its name: the name alone, never its bytes.
// Another user's link is a link.
QMimeType TypeByName(const QFileInfo& info, mode_t mode) {
    if (S_ISLNK(mode) && FileNameIconProvider::IsOthersLink(info))
        return QMimeDatabase().mimeTypeForName(QStringLiteral("inode/symlink"));
    if (!S_ISREG(mode) && !S_ISLNK(mode)) return SpecialFileType(mode);
    return QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
}

QString FolderType() {
    return QGuiApplication::translate("QAbstractFileIconProvider", "Folder", "All other platforms");
}

}  // namespace

bool FileNameIconProvider::IsOthersLink(const QFileInfo& info) {
    if (!info.isSymLink()) return false;
    CString path;
    return FromFsPath(QFile::encodeName(info.absoluteFilePath()).toStdString(), path) &&
           CNameStamp::Of(path).IsOthersLink();
}

FileNameIconProvider* FileNameIconProvider::Shared() {
    static auto* provider = new FileNameIconProvider;
    return provider;
}

QIcon FileNameIconProvider::icon(const QFileInfo& info) const {
    mode_t mode = 0;
    if (!LinkStatus(info, mode)) return icon(File);
    if (ShownAsFolder(info, mode)) return icon(info.isRoot() ? Drive : Folder);
    const QMimeType type = TypeByName(info, mode);
    if (!type.isValid()) return icon(File);
    return QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName(), icon(File)));
}

QString FileNameIconProvider::type(const QFileInfo& info) const {
    mode_t mode = 0;
    if (!LinkStatus(info, mode))
        return QGuiApplication::translate("QAbstractFileIconProvider", "Unknown");
    if (ShownAsFolder(info, mode))
        return info.isRoot() ? QGuiApplication::translate("QAbstractFileIconProvider", "Drive")
                             : FolderType();
    const QMimeType type = TypeByName(info, mode);
    if (!type.isValid()) return QGuiApplication::translate("QAbstractFileIconProvider", "Unknown");
    return type.comment().isEmpty() ? type.name() : type.comment();
}
