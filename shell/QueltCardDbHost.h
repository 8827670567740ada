#pragma once
// What the card database asks of the application: the quoting switch and the card data of a
// file that a document has open.
#include "CardDbHost.h"

class CQueltApp;

class CQueltCardDbHost : public ICardDbHost {
public:
    explicit CQueltCardDbHost(CQueltApp& app) : m_app(app) {}
    int GetQuartCheck() override;
    CQueltData* FindOpenDocument(const CString& path) override;

private:
    CQueltApp& m_app;
};
