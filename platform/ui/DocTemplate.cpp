/*
 * A template holds the newline-separated document string from the string resource of its id and,
 * when a menu of that id loads, that menu's handle. It makes documents and frames from their
 * run-time classes; a creation context handed to LoadFrame ties the new frame to the document, the
 * view class and this template. Derived templates keep the list of documents and do the opening;
 * the base only sets the document's back pointer.
 */
#include "DocTemplate.h"

#include "CreateContext.h"
#include "Document.h"
#include "FrameWnd.h"
#include "HostServices.h"
#include "StringTable.h"

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)

CDocTemplate::CDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass,
                           const CRuntimeClass* pFrameClass, const CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource),
      m_pDocClass(pDocClass),
      m_pFrameClass(pFrameClass),
      m_pViewClass(pViewClass) {
    // Without a string resource the document string stays empty, so GetDocString gives an empty
    // window title and FALSE for every later field.
    if (const CString* s = FindStringResource(nIDResource)) m_strDocStrings = *s;
    if (m_menuShared.LoadMenu(nIDResource)) m_hMenuShared = m_menuShared.m_hMenu;
}

CDocTemplate::~CDocTemplate() = default;

BOOL CDocTemplate::GetDocString(CString& rString, DocStringIndex index) const {
    // Cleared first, so a failed lookup leaves the string empty.
    rString.Empty();
    int start = 0;
    // The field is found by skipping index newlines: in "Memo\nMemo\nMemo\nMemo files\n.memo",
    // filterExt (4) skips four and returns ".memo", while regFileTypeId (5) finds no fifth newline
    // and returns FALSE. An empty field returns TRUE with an empty string, so callers test both.
    for (int i = 0; i < index; ++i) {
        const int nl = m_strDocStrings.Find('\n', start);
        if (nl < 0) return FALSE;
        start = nl + 1;
    }
    const int end = m_strDocStrings.Find('\n', start);
    rString = end < 0 ? m_strDocStrings.Mid(start) : m_strDocStrings.Mid(start, end - start);
    return TRUE;
}

CDocTemplate::Confidence CDocTemplate::MatchDocType(LPCTSTR lpszPathName, CDocument*& rpDocMatch) {
    rpDocMatch = nullptr;
    const CString name(lpszPathName ? lpszPathName : "");
    for (POSITION pos = GetFirstDocPosition(); pos;) {
        CDocument* doc = GetNextDoc(pos);
        if (doc->GetPathName() == name) {
            rpDocMatch = doc;
            return yesAlreadyOpen;
        }
    }
    CString ext;
    // A case-insensitive suffix test: "a.MEMO" ends with ".memo". This method gives only the three
    // yes answers.
    if (GetDocString(ext, filterExt) && !ext.IsEmpty() && name.GetLength() >= ext.GetLength() &&
        name.Right(ext.GetLength()).CompareNoCase(ext) == 0)
        return yesAttemptNative;
    return yesAttemptForeign;
}

// Only the back pointer is set; keeping a list of documents is left to derived templates.
void CDocTemplate::AddDocument(CDocument* pDoc) { pDoc->m_pDocTemplate = this; }

void CDocTemplate::RemoveDocument(CDocument* pDoc) { pDoc->m_pDocTemplate = nullptr; }

CDocument* CDocTemplate::CreateNewDocument() {
    // Null when there is no document class or the object made is no CDocument.
    auto* doc = m_pDocClass ? dynamic_cast<CDocument*>(m_pDocClass->CreateObject()) : nullptr;
    if (doc) AddDocument(doc);
    return doc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther) {
    CCreateContext context;
    context.m_pCurrentFrame = pOther;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    auto* frame =
        m_pFrameClass ? dynamic_cast<CFrameWnd*>(m_pFrameClass->CreateObject()) : nullptr;
    if (!frame) return nullptr;
    // A frame that fails to load is deleted here, and the caller gets null.
    if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr,
                          &context)) {
        delete frame;
        return nullptr;
    }
    return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible) {
    pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}
