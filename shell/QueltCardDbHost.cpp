#include "QueltCardDbHost.h"

#include "FrameWnd.h"
#include "QueltApp.h"
#include "QueltDoc.h"

// The quoting switch as it stands in the application when asked.
int CQueltCardDbHost::GetQuartCheck() { return m_app.m_nQuartCheck; }

// path must be the full card-file path, as the application compares paths exactly; null when no
// document has it open.
CQueltData* CQueltCardDbHost::FindOpenDocument(const CString& path) {
    CQueltDoc* doc = m_app.FindOpenDocument(path);
    return doc ? &doc->GetData() : nullptr;
}

// The main window's active child frame and its active document; null when the main window is no
// frame, no child is active, or its document is not a CQueltDoc.
CQueltDoc* CQueltCardDbHost::ActiveDocument() const {
    auto* main = dynamic_cast<CFrameWnd*>(m_app.m_pMainWnd);
    CFrameWnd* frame = main ? main->GetActiveFrame() : nullptr;
    return frame ? dynamic_cast<CQueltDoc*>(frame->GetActiveDocument()) : nullptr;
}

CString CQueltCardDbHost::GetActiveDocumentTitle() {
    const CQueltDoc* doc = ActiveDocument();
    return doc ? doc->GetTitle() : CString();
}

void CQueltCardDbHost::SetActiveDocumentTitle(const CString& title) {
    if (CQueltDoc* doc = ActiveDocument()) doc->SetTitle(title);
}

void CQueltCardDbHost::RestoreActiveDocumentTitle() {
    if (CQueltDoc* doc = ActiveDocument()) doc->SetFilterTitle(FALSE);
}
