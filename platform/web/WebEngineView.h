#pragma once
// The browser engine behind a web page: a view on the card content profile, its page script in
// the program's own world, the body pushed over a web channel, keys and mouse reported before
// the engine sees them.
#include <QObject>
#include <QPointer>
#include <QWebEngineView>

#include "WebContentPage.h"
#include "WebPage.h"

class CWebPageBridge;

class CWebEngineView : public QObject, public IWebPage {
    Q_OBJECT
public:
    explicit CWebEngineView(IWebPageClient& client);
    ~CWebEngineView() override;
    QWidget* Widget() override;
    void Load(const std::string& html, const std::string& baseUrl, bool editable,
              int generation) override;
    void RunScript(const std::string& script,
                   std::function<void(const std::string&)> done) override;
    void FindText(const std::string& text, bool backward) override;
    void TriggerEdit(EditAction action) override;
    void Focus() override;
    bool HasFocus() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void WatchInputWidget();
    IWebPageClient& m_client;
    // The view goes with the window that holds it; the page, channel and bridge with the view.
    QPointer<QWebEngineView> m_view;
    // The view as the event filter compares it: the filter still sees the view's last events
    // while its own destruction runs, when it is no longer a view.
    QObject* m_viewObject = nullptr;
    QPointer<CWebContentPage> m_page;
    CWebPageBridge* m_bridge = nullptr;
    QPointer<QWidget> m_input;
    // A right press whose context menu request is the client's right release, not a menu key.
    bool m_rightPressed = false;
    // An undo or redo key the page never saw pressed, so it sees no release either.
    int m_heldKey = 0;
    // The input serial the page was last told (-1: none since the load).
    qint64 m_sentSerial = -1;
};
