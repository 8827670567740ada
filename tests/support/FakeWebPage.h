#pragma once
// A web page without the browser engine: it records what it is asked and lets a test play the
// page script's part (pushes of the body, answers to scripts).
#include <QPointer>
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
    // The page of the latest load has loaded with this body.
    void FinishLoad(const std::string& body) { client.OnPagePush(loads.back().generation, body, 0, true); }

    IWebPageClient& client;
    QPointer<QWidget> widget;
    std::vector<struct Load> loads;
    std::vector<std::string> scripts, found;
    std::vector<EditAction> edits;
    std::function<std::string(const std::string&)> answer;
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
