#pragma once
// What the card database asks of the application: the quoting switch, the card data of a file
// that a document has open, and the title of the active document, which a new filter that finds
// nothing puts back as it was.
#include "CardDbHost.h"

class CQueltApp;
class CQueltDoc;

class CQueltCardDbHost : public ICardDbHost {
public:
    explicit CQueltCardDbHost(CQueltApp& app) : m_app(app) {}
    int GetQuartCheck() override;
    CString GetActiveDocumentTitle() override;
    void SetActiveDocumentTitle(const CString& title) override;
    // The title without the filter suffix: the title before filtering.
    void RestoreActiveDocumentTitle() override;

private:
    CQueltData* FindOpenDocument(const CString& path) override;
    // The document of the main window's active child frame, or null.
    CQueltDoc* ActiveDocument() const;

    CQueltApp& m_app;
};
