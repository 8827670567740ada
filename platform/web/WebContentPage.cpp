/*
 * Builds the card pages' shared profile once and filters each page's navigations. ContentProfile
 * registers the large-page scheme, then creates an unnamed profile owned by the application, turns
 * off scripts, plugins and most other engine features, and installs the request filter and the
 * large-page handler; later calls return that same profile. acceptNavigationRequest passes app:
 * addresses to onAppAddress and refuses them. Otherwise it lets a typed main-frame navigation
 * through only while ExpectOwnLoad has left a count, and each accepted load uses up one count.
 */
#include "WebContentPage.h"

#include <QCoreApplication>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlScheme>

#include "WebLargePages.h"
#include "WebRequestFilter.h"

CWebContentPage::CWebContentPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent) {}

const char* CWebContentPage::LargePageScheme() { return "quelt-page"; }

QWebEngineProfile* CWebContentPage::ContentProfile() {
    static QWebEngineProfile* profile = nullptr;
    // The first call does all the setup; every later one returns here.
    if (profile) return profile;
    // A scheme is known to the engine only when it is registered before its first profile.
    QWebEngineUrlScheme scheme(LargePageScheme());
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    scheme.setFlags(QWebEngineUrlScheme::LocalScheme | QWebEngineUrlScheme::LocalAccessAllowed);
    QWebEngineUrlScheme::registerScheme(scheme);

    profile = new QWebEngineProfile(QCoreApplication::instance());  // no name: off the record
    profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    profile->setSpellCheckEnabled(false);
    QWebEngineSettings* s = profile->settings();
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    // Local pages may still reach file URLs, while remote URLs stay blocked for them.
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    s->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    s->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);
    s->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
    s->setAttribute(QWebEngineSettings::WebGLEnabled, false);
    s->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    s->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    s->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
    s->setAttribute(QWebEngineSettings::HyperlinkAuditingEnabled, false);
    // The Windows face names of card content render in their IPA fonts.
    s->setFontFamily(QWebEngineSettings::StandardFont, "IPAPGothic");
    s->setFontFamily(QWebEngineSettings::FixedFont, "IPAGothic");
    s->setFontFamily(QWebEngineSettings::SerifFont, "IPAPMincho");
    s->setFontFamily(QWebEngineSettings::SansSerifFont, "IPAPGothic");
    profile->setUrlRequestInterceptor(new CWebRequestFilter(profile));
    profile->installUrlSchemeHandler(LargePageScheme(), &CWebLargePages::Instance());
    return profile;
}

bool CWebContentPage::IsAppAddress(const QString& address, QString* rest) {
    // For example, "APP:next" passes with rest "next", while "ap" fails the length test.
    if (address.size() < 4 || address.left(4).compare("app:", Qt::CaseInsensitive) != 0)
        return false;
    if (rest) *rest = address.mid(4);
    return true;
}

bool CWebContentPage::acceptNavigationRequest(const QUrl& url, NavigationType type,
                                              bool isMainFrame) {
    QString rest;
    // The address is matched in fully encoded form, so rest keeps its percent escapes. It is
    // refused even when no handler is set, so the page never goes there.
    if (IsAppAddress(url.toString(QUrl::FullyEncoded), &rest)) {
        if (onAppAddress) onAppAddress(rest);
        return false;
    }
    // Only the program's own loads of the main frame go ahead: no link, form, refresh or frame
    // of card content takes the page anywhere.
    if (isMainFrame && type == NavigationTypeTyped && m_ownLoads > 0) {
        --m_ownLoads;
        return true;
    }
    // Links, forms, refreshes, sub-frames and main-frame loads beyond the counted ones all end
    // here.
    return false;
}
