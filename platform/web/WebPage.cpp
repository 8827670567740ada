/*
 * New pages come from the installed factory, or are the engine's own when none is installed.
 */
#include "WebPage.h"

#include "WebEngineView.h"

namespace {
IWebPageFactory* g_pageFactory = nullptr;
}  // namespace

std::unique_ptr<IWebPage> NewWebPage(IWebPageClient& client) {
    if (g_pageFactory) return g_pageFactory->NewPage(client);
    return std::make_unique<CWebEngineView>(client);
}

IWebPageFactory* SetWebPageFactory(IWebPageFactory* factory) {
    IWebPageFactory* before = g_pageFactory;
    // A null factory brings back the engine's pages.
    g_pageFactory = factory;
    return before;
}
