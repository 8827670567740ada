/*
 * Keeps the application's document templates in a list and answers what spans all of them by
 * walking each template's documents in template order. Opening by name first makes the path
 * absolute and looks for an open document with exactly that path, bringing the frame of its first
 * view forward; otherwise it picks a template by extension and asks it to open the file. File Open
 * builds its filter from the templates and passes the chosen path to the application's
 * OpenDocumentFile. Closing gathers every document before closing any.
 */
#include "DocManager.h"

#include <vector>

#include "AfxPaths.h"
#include "Codec932.h"
#include "DocTemplate.h"
#include "Document.h"
#include "FileDialog.h"
#include "FrameWnd.h"
#include "View.h"
#include "WinApp.h"

CDocManager::CDocManager() = default;

// The manager deletes every template in its list, so templates handed to it must be heap objects
// that nobody else deletes.
CDocManager::~CDocManager() {
    for (POSITION pos = m_templateList.GetHeadPosition(); pos;)
        delete static_cast<CDocTemplate*>(m_templateList.GetNext(pos));
}

void CDocManager::AddDocTemplate(CDocTemplate* pTemplate) {
    // Null and a template already listed are ignored, so adding one twice cannot make the
    // destructor delete it twice.
    if (pTemplate && !m_templateList.Find(pTemplate)) m_templateList.AddTail(pTemplate);
}

CDocTemplate* CDocManager::GetNextDocTemplate(POSITION& pos) const {
    return static_cast<CDocTemplate*>(m_templateList.GetNext(pos));
}

int CDocManager::GetDocumentCount() const {
    int count = 0;
    for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
        CDocTemplate* t = GetNextDocTemplate(pos);
        for (POSITION d = t->GetFirstDocPosition(); d;) {
            // The document itself is not needed; the call only moves the position on.
            t->GetNextDoc(d);
            ++count;
        }
    }
    return count;
}

CDocument* CDocManager::FindDocument(const CString& path) const {
    for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
        CDocTemplate* t = GetNextDocTemplate(pos);
        for (POSITION d = t->GetFirstDocPosition(); d;) {
            CDocument* doc = t->GetNextDoc(d);
            // Paths are compared as they are, so callers pass the absolute path made by
            // AfxFullPath.
            if (doc->GetPathName() == path) return doc;
        }
    }
    return nullptr;
}

CDocument* CDocManager::OpenDocumentFile(LPCTSTR lpszFileName) {
    // A null or empty name returns null before any template is asked.
    if (!lpszFileName || !*lpszFileName) return nullptr;
    const CString path = AfxFullPath(lpszFileName);
    if (CDocument* open = FindDocument(path)) {
        POSITION pos = open->GetFirstViewPosition();
        // A document with no view is still returned; only the activation is skipped.
        if (pos)
            if (CFrameWnd* frame = open->GetNextView(pos)->GetParentFrame()) frame->ActivateFrame();
        return open;
    }
    CDocTemplate* chosen = nullptr;
    // The extension keeps its dot: "C:\data\a.MEMO" gives ".MEMO", which matches a filter
    // extension ".memo" regardless of case. A dot that is only in a folder name gives text that
    // matches no filter.
    const int dot = path.ReverseFind('.');
    const CString ext = dot >= 0 ? path.Mid(dot) : CString();
    for (POSITION pos = GetFirstDocTemplatePosition(); pos && !ext.IsEmpty();) {
        CDocTemplate* t = GetNextDocTemplate(pos);
        CString filterExt;
        if (t->GetDocString(filterExt, CDocTemplate::filterExt) && !filterExt.IsEmpty() &&
            filterExt.CompareNoCase(ext) == 0) {
            chosen = t;
            break;
        }
    }
    // With no match the first template opens the file; with no templates at all the result is
    // null.
    if (!chosen) {
        POSITION pos = GetFirstDocTemplatePosition();
        if (!pos) return nullptr;
        chosen = GetNextDocTemplate(pos);
    }
    return chosen->OpenDocumentFile(path);
}

void CDocManager::OnFileNew() {
    for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
        CDocTemplate* t = GetNextDocTemplate(pos);
        CString name;
        // Only the first template with a non-empty file-new name makes a document; if none has
        // one, nothing happens.
        if (t->GetDocString(name, CDocTemplate::fileNewName) && !name.IsEmpty()) {
            t->OpenDocumentFile(nullptr);
            return;
        }
    }
}

void CDocManager::OnFileOpen() {
    CString filter;
    for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
        CDocTemplate* t = GetNextDocTemplate(pos);
        CString name, ext;
        t->GetDocString(name, CDocTemplate::filterName);
        t->GetDocString(ext, CDocTemplate::filterExt);
        // Each template that has both fields adds "name|*ext|", for example "Memo files|*.memo|";
        // the all-files entry ends the filter with "||".
        if (!name.IsEmpty() && !ext.IsEmpty()) filter += name + "|*" + ext + "|";
    }
    filter += SJ("全てのファイル (*.*)|*.*||");
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, filter,
                       AfxGetMainWnd());
    if (dialog.DoModal() != IDOK) return;
    // The path goes through the application, so an override of its OpenDocumentFile runs too.
    if (CWinApp* app = AfxGetApp()) app->OpenDocumentFile(dialog.GetPathName());
}

BOOL CDocManager::SaveAllModified() {
    for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
        CDocTemplate* t = GetNextDocTemplate(pos);
        for (POSITION d = t->GetFirstDocPosition(); d;) {
            CDocument* doc = t->GetNextDoc(d);
            // The first document that is cancelled or fails to save stops the walk; later
            // documents are not asked.
            if (!doc->SaveModified()) return FALSE;
        }
    }
    return TRUE;
}

void CDocManager::CloseAllDocuments(BOOL) {
    // Documents are gathered first because closing one can delete it and drop it from its
    // template, which would spoil a walk still in progress.
    std::vector<CDocument*> docs;
    for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
        CDocTemplate* t = GetNextDocTemplate(pos);
        for (POSITION d = t->GetFirstDocPosition(); d;) docs.push_back(t->GetNextDoc(d));
    }
    for (CDocument* doc : docs) doc->OnCloseDocument();
}
