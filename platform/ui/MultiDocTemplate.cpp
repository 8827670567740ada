/*
 * Keeps the template's open documents in m_docList, alongside the bookkeeping in CDocTemplate:
 * adding and removing update both. OpenDocumentFile makes a document and its frame, then either
 * starts it empty with a numbered default title or loads the given path. On any failure it deletes
 * the document and returns null.
 */
#include "MultiDocTemplate.h"

#include "Codec932.h"
#include "Document.h"
#include "FrameWnd.h"
#include "HostServices.h"

IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

CMultiDocTemplate::CMultiDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass,
                                     const CRuntimeClass* pFrameClass,
                                     const CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {}

// The base class's RemoveDocument is called, not this class's, so m_docList is not changed while
// it is being walked.
CMultiDocTemplate::~CMultiDocTemplate() {
    // Documents still open (the application closes them first) forget their template.
    for (POSITION pos = m_docList.GetHeadPosition(); pos;)
        CDocTemplate::RemoveDocument(static_cast<CDocument*>(m_docList.GetNext(pos)));
}

// Returns the document at rPos and moves rPos on; it becomes null after the last one.
CDocument* CMultiDocTemplate::GetNextDoc(POSITION& rPos) const {
    return static_cast<CDocument*>(m_docList.GetNext(rPos));
}

void CMultiDocTemplate::AddDocument(CDocument* pDoc) {
    CDocTemplate::AddDocument(pDoc);
    m_docList.AddTail(pDoc);
}

// A document missing from the list is still handed to the base class. Only the first occurrence in
// the list is removed.
void CMultiDocTemplate::RemoveDocument(CDocument* pDoc) {
    if (POSITION pos = m_docList.Find(pDoc)) m_docList.RemoveAt(pos);
    CDocTemplate::RemoveDocument(pDoc);
}

// With the name "Quelt" and m_nUntitledCount 0, the title becomes "Quelt1". The count rises only
// after OnNewDocument succeeds, so a failed new document leaves its number to the next one.
void CMultiDocTemplate::SetDefaultTitle(CDocument* pDocument) {
    CString name;
    if (!GetDocString(name, docName) || name.IsEmpty()) {
        pDocument->SetTitle(SJ("無題"));
        return;
    }
    CString title;
    title.Format("%s%u", static_cast<LPCTSTR>(name), m_nUntitledCount + 1);
    pDocument->SetTitle(title);
}

CDocument* CMultiDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible) {
    CDocument* doc = CreateNewDocument();
    if (!doc) {
        AfxMessageBox(SJ("ドキュメントを作成できません。"), MB_OK | MB_ICONEXCLAMATION);
        return nullptr;
    }
    // While the frame is made, its views coming and going must not delete the document.
    const BOOL autoDelete = doc->m_bAutoDelete;
    doc->m_bAutoDelete = FALSE;
    CFrameWnd* frame = CreateNewFrame(doc, nullptr);
    doc->m_bAutoDelete = autoDelete;
    // The frame never held the document here, so a plain delete is enough; OnCloseDocument is not
    // called.
    if (!frame) {
        AfxMessageBox(SJ("ウィンドウを作成できません。"), MB_OK | MB_ICONEXCLAMATION);
        delete doc;
        return nullptr;
    }
    // A failed new or open takes the frame away and closes the document, so that whatever the
    // load took (a lock) is given back.
    auto fail = [&]() -> CDocument* {
        // Auto-delete is switched off while the frame is destroyed, so the document outlives its
        // views. Once it is restored, OnCloseDocument deletes an auto-delete document, and the
        // line after that deletes any other.
        doc->m_bAutoDelete = FALSE;
        frame->DestroyWindow();
        doc->m_bAutoDelete = autoDelete;
        doc->OnCloseDocument();
        if (!autoDelete) delete doc;
        return nullptr;
    };
    if (!lpszPathName) {
        SetDefaultTitle(doc);
        if (!doc->OnNewDocument()) return fail();
        ++m_nUntitledCount;
    } else {
        GetHostServices().BeginWaitCursor();
        const BOOL opened = doc->OnOpenDocument(lpszPathName);
        GetHostServices().EndWaitCursor();
        if (!opened) return fail();
        // The path is recorded only once the load has succeeded.
        doc->SetPathName(lpszPathName);
    }
    InitialUpdateFrame(frame, doc, bMakeVisible);
    return doc;
}
