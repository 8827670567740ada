#pragma once
// The object the page script reaches over the web channel: it pushes the body to the program.
#include <QObject>
#include <functional>

class CWebPageBridge : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    std::function<void(int, const QString&, int, bool)> onPush;
public slots:
    void push(int generation, const QString& bodyHtml, int marker, bool loaded);
};
