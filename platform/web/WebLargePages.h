#pragma once
// Serves pages too large for the engine's direct load, each once, by number.
#include <QByteArray>
#include <QMap>
#include <QWebEngineUrlSchemeHandler>

class CWebLargePages : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    static CWebLargePages& Instance();
    // Keeps a page (UTF-8) and returns its address.
    QUrl Add(const QByteArray& html);
    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    QMap<QString, QByteArray> m_pages;
    int m_next = 0;
};
