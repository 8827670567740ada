#pragma once
// fcitx5 tells the toolkit's module, on the module's own bus connection, which input method an
// input context of this program has each time that context gets the focus (and each time it
// switches). This hears those words too, and hands on the context they came from (fcitx5's name
// on the bus and the context's path) and the input method's name: a path not heard before is a
// context fcitx5 has just made and focused.
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <functional>

class FcitxContextWatch : public QObject {
    Q_OBJECT
public:
    using Callback = std::function<void(const QString& service, const QString& path,
                                        const QString& inputMethod)>;
    FcitxContextWatch(Callback heard, QObject* parent);
    // Listens on the connection the module talks on, once it has one; true when it listens.
    bool Listen();

public slots:
    void Heard(const QDBusMessage& message);

private:
    Callback m_heard;
    bool m_listening = false;
};
