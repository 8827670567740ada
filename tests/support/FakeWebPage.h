#pragma once
// A web page without the browser engine: it records what it is asked and lets a test play the
// page script's part (pushes of the body, answers to scripts and markers).
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "WebPage.h"

class FakeWebPage : public IWebPage {
public:
    struct Load {
        std::string html, baseUrl;
        bool editable;
        int generation;
    };
    explicit FakeWebPage(IWebPageClient& client) : client(client), widget(new QWidget) {}
    ~FakeWebPage() override { delete widget.data(); }
    QWidget* Widget() override { return widget; }
    void Load(const std::string& html, const std::string& baseUrl, bool editable,
              int generation) override {
        loads.push_back({html, baseUrl, editable, generation});
    }
    void RunScript(const std::string& script,
                   std::function<void(const std::string&)> done) override {
        scripts.push_back(script);
        if (done) done(answer ? answer(script) : std::string("true"));
    }
    void FindText(const std::string& text, bool) override { found.push_back(text); }
    void TriggerEdit(EditAction action) override { edits.push_back(action); }
    void Focus() override {}
    bool HasFocus() const override { return false; }
    // A marker is answered once the event loop runs, unless the test holds the page back.
    int SendMarker() override {
        const int marker = ++markersSent;
        if (answerMarkers)
            QTimer::singleShot(0, widget, [this, marker] {
                markersTaken = marker;
                Push(body);
            });
        return marker;
    }
    // The page of the latest load has loaded with this body.
    void FinishLoad(const std::string& loaded) {
        body = loaded;
        client.OnPagePush(loads.back().generation, body, markersTaken, true);
    }
    // The page script's push after input, for the latest load.
    void Push(const std::string& now) {
        body = now;
        client.OnPagePush(loads.back().generation, body, markersTaken, false);
    }

    IWebPageClient& client;
    QPointer<QWidget> widget;
    std::vector<struct Load> loads;
    std::vector<std::string> scripts, found;
    std::vector<EditAction> edits;
    std::function<std::string(const std::string&)> answer;
    std::string body;  // the page's body as last pushed
    bool answerMarkers = true;
    int markersSent = 0, markersTaken = 0;
};

class FakeWebPageFactory : public IWebPageFactory {
public:
    FakeWebPageFactory() : previous(SetWebPageFactory(this)) {}
    ~FakeWebPageFactory() override { SetWebPageFactory(previous); }
    std::unique_ptr<IWebPage> NewPage(IWebPageClient& client) override {
        auto page = std::make_unique<FakeWebPage>(client);
        pages.push_back(page.get());
        return page;
    }
    std::vector<FakeWebPage*> pages;  // each alive while its control is
    IWebPageFactory* previous;
};
