/*
 * Keeps large pages in memory, each under a new number, and serves each one once when the engine
 * requests its address on the large-page scheme; serving removes it.
 */
#include "WebLargePages.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QWebEngineUrlRequestJob>

#include "WebContentPage.h"

CWebLargePages& CWebLargePages::Instance() {
    static CWebLargePages* pages = new CWebLargePages;
    return *pages;
}

QUrl CWebLargePages::Add(const QByteArray& html) {
    const QString name = QString::number(++m_next);
    // Only the latest few stay: an older one belongs to a load already replaced.
    if (m_pages.size() >= 4) m_pages.erase(m_pages.begin());
    m_pages.insert(name, html);
    return QUrl(QString(CWebContentPage::LargePageScheme()) + ":/" + name);
}

void CWebLargePages::requestStarted(QWebEngineUrlRequestJob* job) {
    // The name is the path after its slash: the address for page 7 has the path "/7", and mid(1)
    // leaves "7".
    const auto it = m_pages.find(job->requestUrl().path().mid(1));
    if (it == m_pages.end()) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    auto* buffer = new QBuffer(job);
    buffer->setData(it.value());
    m_pages.erase(it);
    job->reply("text/html;charset=utf-8", buffer);
}
