/*
 * Opens names that IsNetFileName accepts by asking each document template to match them, instead
 * of handing them to the base manager's path handling. UnquotedDocumentName strips quotes first,
 * so a command-line argument such as "\"net:a\" x" is matched as net:a.
 */
#include "DocNetManager.h"

#include "DocTemplate.h"
#include "Document.h"
#include "FrameWnd.h"
#include "HostServices.h"
#include "NetNames.h"
#include "StandardIds.h"
#include "View.h"
#include "WinApp.h"

CString UnquotedDocumentName(const CString& name) {
    CString bare = name;
    // Only one leading quote is dropped; a name without one is still cut at its first quote, if it
    // has one.
    if (bare.Left(1) == "\"") bare = bare.Mid(1);
    const int quote = bare.Find('"');
    return quote < 0 ? bare : bare.Left(quote);
}

CDocument* CDocNetManager::OpenDocumentFile(LPCTSTR lpszFileName) {
    const CString name = UnquotedDocumentName(lpszFileName ? lpszFileName : "");
    // Other names go unchanged, quotes included, to the base manager.
    if (!IsNetFileName(name)) return CDocManager::OpenDocumentFile(lpszFileName);
    CDocTemplate* best = nullptr;
    CDocument* open = nullptr;
    CDocTemplate::Confidence bestMatch = CDocTemplate::noAttempt;
    for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
        CDocTemplate* t = GetNextDocTemplate(pos);
        CDocument* match = nullptr;
        const CDocTemplate::Confidence c = t->MatchDocType(name, match);
        // The template with the highest confidence wins; on a tie the one found first stays.
        if (c > bestMatch) {
            bestMatch = c;
            best = t;
        }
        // A document already open under the name ends the search, and that document is brought
        // forward instead of being opened again.
        if (c == CDocTemplate::yesAlreadyOpen) {
            open = match;
            break;
        }
    }
    if (open) {
        CFrameWnd* frame = nullptr;
        // The frame of the document's first view is activated, then the main frame when it is a
        // different window.
        if (POSITION pos = open->GetFirstViewPosition()) frame = open->GetNextView(pos)->GetParentFrame();
        if (frame) frame->ActivateFrame();
        if (auto* main = dynamic_cast<CFrameWnd*>(AfxGetMainWnd()); main && main != frame)
            main->ActivateFrame();
        return open;
    }
    if (!best) {
        // No template matched (every confidence stayed noAttempt), so the standard failure message
        // is shown and nothing is opened.
        AfxMessageBox(AFX_IDP_FAILED_TO_OPEN_DOC, MB_OK | MB_ICONEXCLAMATION);
        return nullptr;
    }
    // The name passed on is the unquoted one.
    return best->OpenDocumentFile(name);
}
