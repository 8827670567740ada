#pragma once
// What the document takes from the application: the one-shot hand-overs to the next document
// (the open mode chosen in the open dialog, the command-line card number, the new-file mode with
// its paste-as-TAB flag and source), the save dialog's file types, help topics, the card
// template and the list of external programs. The application installs its implementation at start-up; without one, nothing is
// handed over and the file types are built here from the profile.
#include "CString.h"
#include "HelpTopics.h"
#include "WinTypes.h"

class CCmdTarget;
class CDocTemplate;
class CHaskoMenuArray;
class CDocument;
class CQueltData;
class CQueltDoc;

class IQueltDocHost {
public:
    virtual ~IQueltDocHost() = default;
    // The pending open mode (-1 none, 0 comma CSV, 1 TAB text, 1000 + N format N), reset to -1.
    virtual int TakePendingOpenMode() { return -1; }
    // The command-line card number (0 none), reset to 0.
    virtual int TakeCommandLineCardNumber() { return 0; }
    // How the next new document is filled: 0 ask for items, 1 default header, 2 a copy of the
    // new-file source, 3 clipboard text (TAB-separated when the flag is set).
    virtual int GetPendingNewFileMode() { return 0; }
    virtual BOOL GetPasteAsTab() { return FALSE; }
    virtual CQueltData* GetNewFileSource() { return nullptr; }
    // The new document has taken the pending mode and card data: the mode goes back to 0 and
    // the source pointer to null.
    virtual void NewFileTaken() {}
    // System\DefaultExt (default "qcsv").
    virtual CString GetDefaultExt();
    // The save dialog's file types: the default extension's, seven fixed ones, then one per
    // user-defined format.
    virtual CString BuildSaveFilter();
    virtual void ShowHelpTopic(HelpTopic topic) {}
    // The colour dialog opening on black; the chosen colour as "RRGGBB", or the current value
    // when the user cancels (and always without an application).
    virtual CString PickColorHex(const CString& current) { return current; }
    // The template that makes card form frames, or null.
    virtual CDocTemplate* GetCardTemplate() { return nullptr; }
    // The application's list of external programs (the frames build their menu from it), or
    // null.
    virtual CHaskoMenuArray* GetExternalPrograms() { return nullptr; }
    // Opens one new document in a list frame (listForm) or a card form frame, whose card data
    // takes the given card data over (new-file mode 2); the new document, or null. The data was
    // made from the source's cards (extracted, aggregated): it keeps the record of what the
    // source's reading lost, so that the new document's writes ask about it too.
    CDocument* OpenCardDataDocument(CQueltData& data, const CQueltData& source, BOOL listForm);

protected:
    virtual CDocument* OpenNewCardData(CQueltData& data, BOOL listForm) { return nullptr; }

public:
    // The commands of export and web publishing, for the document: a command target that the
    // document offers each command and update it does not handle itself; null for none.
    virtual CCmdTarget* GetExportCommands(CQueltDoc& doc) { return nullptr; }
    // System\DefaultIme: the input method opens for items without a setting of their own.
    virtual int GetDefaultIme();
};

// Installs a host (null puts the default back); returns the host that was installed.
IQueltDocHost* SetQueltDocHost(IQueltDocHost* host);
IQueltDocHost& GetQueltDocHost();
