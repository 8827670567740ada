#pragma once
// fcitx5 tells the toolkit's module, on the module's own bus connection, which input method an
// input context of this program has each time that context gets the focus (and each time it
// switches). This hears those words too, and hands on the path of the context they came from:
// a path not heard before is a context fcitx5 has just made and focused.
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <functional>

class FcitxContextWatch : public QObject {
    Q_OBJECT
public:
    FcitxContextWatch(std::function<void(const QString& path)> heard, QObject* parent);
    // Listens on the connection the module talks on, once it has one; true when it listens.
    bool Listen();

public slots:
    void Heard(const QDBusMessage& message);

private:
    std::function<void(const QString&)> m_heard;
    bool m_listening = false;
};
