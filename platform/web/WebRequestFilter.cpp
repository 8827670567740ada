/*
 * Only requests with the file, data or large-page scheme go through; every other request is
 * blocked.
 */
#include "WebRequestFilter.h"

#include "WebContentPage.h"

void CWebRequestFilter::interceptRequest(QWebEngineUrlRequestInfo& info) {
    const QString scheme = info.requestUrl().scheme();
    if (scheme == "file" || scheme == "data" || scheme == CWebContentPage::LargePageScheme())
        return;
    info.block(true);
}
