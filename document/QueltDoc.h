#pragma once
// CQueltDoc: the document of one open card file. It owns the card data and its undo copy, the
// current card (display order) and the open mode, opens the file, starts a new one, and shows
// the card counter in the main window's status bar.
#include "CString.h"
#include "Document.h"
#include "QueltData.h"

class CQueltDoc : public CDocument {
    DECLARE_DYNCREATE(CQueltDoc)
public:
    CQueltDoc();
    ~CQueltDoc() override;

    // New: the header "項目１" with one empty card (asking for the items comes later, so mode 0
    // starts the same way).
    BOOL OnNewDocument() override;
    // Open: the open mode (the pending one, else comma CSV), then the file: an empty file gets
    // the header "項目１" with one empty card; otherwise the card-data load, whose failures are
    // shown here. System\IniFile remembers the path.
    BOOL OnOpenDocument(LPCTSTR lpszPathName) override;
    // Gives the file's lock back, then closes.
    void OnCloseDocument() override;
    void DeleteContents() override;

    CQueltData& GetData() { return m_data; }
    int ActiveCardIndex() const { return m_nCurrentCard; }
    // Pane 1 of the main window's status bar: "%5d/%5d" (current card + 1, displayed cards).
    void ShowCardCounter();

    // The members, in order.
    int m_nReadOnlyTitleDone = 0;  // the read-only mark is in the title
    int m_nCurrentCard = 0;        // display index of the current card
    int m_nOpenMode = 0;           // 0 comma CSV, 1 TAB text, 1000 + N format N
    CQueltData m_data;
    CQueltData m_undo;
    int m_nUndoArmed = 0;
    int m_nListWriteBack = 0;  // the card form wrote a value back (for the list view)
    int m_nPaneWriteBack = 0;  // the same, for the item list pane, which clears it
    CString m_strTitleBeforeFilter;
    double m_dPrintScaleX = -1.0;
    double m_dPrintScaleY = -1.0;
    double m_dPrintScaleX2 = 0.0;
    double m_dPrintScaleY2 = 0.0;
    int m_nActiveItem = 0;  // the item the active view last reported

private:
    // The header "項目１" and one empty card.
    BOOL StartWithDefaultHeader();
};
