#pragma once
// What the card database core needs of the application: the application installs its host at
// start-up, tests install fakes. Without one, the default host reads the profile.
#include "CString.h"
#include "WinTypes.h"

class CQueltData;

class ICardDbHost {
public:
    virtual ~ICardDbHost() = default;
    // The program-wide switch System\QuartCheck (read at start, default 1): saving a text card
    // file first quotes every item whose values hold the separator.
    virtual int GetQuartCheck() = 0;
    // The active document's title, and a new title for it; a new filter that finds nothing
    // puts back the title it replaced.
    virtual CString GetActiveDocumentTitle() { return CString(); }
    virtual void SetActiveDocumentTitle(const CString& title) {}
    // Gives the active document the title it had before it was filtered.
    virtual void RestoreActiveDocumentTitle() {}

private:
    // The card data of the document that has this card file open (the path compared exactly),
    // or null when no document has it open. Only CQueltData::OpenDocumentOf asks, so that every
    // value taken from an open document passes the rule that decides whether it may be taken.
    friend class CQueltData;
    virtual CQueltData* FindOpenDocument(const CString& path) { return nullptr; }
};

// Installs a host (null puts the default back); returns the host that was installed.
ICardDbHost* SetCardDbHost(ICardDbHost* host);
ICardDbHost& GetCardDbHost();
