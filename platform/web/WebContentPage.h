#pragma once
// The engine page of card content: every navigation is refused but the program's own loads; an
// "app:" address goes to a handler; no new window opens.
#include <QWebEnginePage>
#include <functional>

class CWebContentPage : public QWebEnginePage {
    Q_OBJECT
public:
    CWebContentPage(QWebEngineProfile* profile, QObject* parent);
    // The next main-frame load asked by the program is allowed.
    void ExpectOwnLoad() { ++m_ownLoads; }
    std::function<void(const QString&)> onAppAddress;

    // True for an "app:" address (the prefix in any case): 'rest' gets what follows the colon.
    static bool IsAppAddress(const QString& address, QString* rest);
    // The off-the-record profile shared by all card pages: nothing on disk, page scripts off,
    // requests other than file:, data: and the large-page scheme refused.
    static QWebEngineProfile* ContentProfile();
    // The scheme that serves pages too large to hand over whole.
    static const char* LargePageScheme();

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int,
                                  const QString&) override {}

private:
    int m_ownLoads = 0;
};
