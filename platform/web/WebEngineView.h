#pragma once
// The browser engine behind a web page: a view on the card content profile, its page script in
// the program's own world, the body pushed over a web channel, input and mouse reported before
// the engine sees them, markers sent on the road of the input.
#include <QObject>
#include <QPointer>
#include <QWebEngineView>
#include <memory>
#include <vector>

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
    int SendMarker() override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void WatchInputWidget();
    void WatchViewParent();
    IWebPageClient& m_client;
    // The view goes with the window that holds it; the page, channel and bridge with the view.
    QPointer<QWebEngineView> m_view;
    // The view as the event filter compares it: the filter still sees the view's last events
    // while its own destruction runs, when it is no longer a view.
    QObject* m_viewObject = nullptr;
    QPointer<CWebContentPage> m_page;
    CWebPageBridge* m_bridge = nullptr;
    QPointer<QWidget> m_input;
    // The view's parent, where the engine hands back the keys the page had no use for.
    QPointer<QWidget> m_viewParent;
    // A right press whose context menu request is the client's right release, not a menu key.
    bool m_rightPressed = false;
    // An undo or redo key the page never saw pressed, so it sees no release either.
    int m_heldKey = 0;
    // The input serial the page was last told (-1: none since the load).
    qint64 m_sentSerial = -1;
    // A navigation is under way (until its page script reports the load): the next page cannot
    // replace the current one in place. Before the first load there is no page to replace.
    bool m_navigating = true;
    int m_navigationGeneration = -1;
    bool m_editable = false;
    // Markers sent to the current page script (each navigation starts a new one) and the latest
    // it reported taking; a marker on its way through the event filter, which is no input of
    // the user's.
    int m_markersSent = 0;
    int m_markersTaken = 0;
    bool m_sendingMarker = false;
    // Keys and input-method text given while a page loads wait for it (the page being replaced
    // would take them and lose them), then go in their order: the generation whose load ends
    // the wait (-1: none), and what waits.
    void ReplayHeldInput();
    int m_holdGeneration = -1;
    std::vector<std::unique_ptr<QEvent>> m_heldInput;
};
