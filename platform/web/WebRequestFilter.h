#pragma once
// Refuses every request of card content but local files, data addresses and large pages.
#include <QWebEngineUrlRequestInterceptor>

class CWebRequestFilter : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;
};
