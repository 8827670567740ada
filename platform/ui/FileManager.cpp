#include "FileManager.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QUrl>
#include <string>

#include "Paths.h"

namespace {
// How long the blocking call waits for an answer before the request counts as not shown.
constexpr int kAnswerTimeoutMs = 5000;
const char kConnectionName[] = "quelt-file-manager";
}  // namespace

BOOL ShowFileProperties(const CString& path) {
    std::string fsPath;
    // An empty path, or one that cannot be converted to the file-system encoding, fails before any
    // bus is touched.
    if (path.IsEmpty() || !ToFsPath(path, fsPath)) return FALSE;
    const QString uri = QUrl::fromLocalFile(QString::fromUtf8(fsPath.data(),
                                                              static_cast<qsizetype>(fsPath.size())))
                            .toString(QUrl::FullyEncoded);
    const QString name = QString::fromLatin1(kConnectionName);
    BOOL shown = FALSE;
    {
        // A connection of its own, made afresh each time, so that the bus named by the
        // environment now is the one asked.
        const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        // With the variable unset, the toolkit finds the session bus its own way.
        QDBusConnection bus = address.isEmpty()
                                  ? QDBusConnection::connectToBus(QDBusConnection::SessionBus, name)
                                  : QDBusConnection::connectToBus(QString::fromUtf8(address), name);
        if (bus.isConnected()) {
            QDBusMessage call = QDBusMessage::createMethodCall(
                QStringLiteral("org.freedesktop.FileManager1"),
                QStringLiteral("/org/freedesktop/FileManager1"),
                QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItemProperties"));
            // ShowItemProperties takes a list of addresses and a startup id; the empty string
            // passes no id.
            call << QStringList{uri} << QString();
            const QDBusMessage reply = bus.call(call, QDBus::Block, kAnswerTimeoutMs);
            // An error reply or a timeout gives a message of another type, so the result is FALSE.
            shown = reply.type() == QDBusMessage::ReplyMessage;
        }
    }
    // The connection is removed only after its object has left scope, so the next call connects
    // anew under the same name.
    QDBusConnection::disconnectFromBus(name);
    return shown;
}
