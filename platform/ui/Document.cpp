/*
 * A document holds its path, title, modified flag and views, and handles the close, save and
 * save-as commands. Frame titles follow the view list: each change renumbers the distinct frames
 * that show the document, and losing the last view closes an auto-delete document. Saving goes
 * through DoSave, which asks for a path when none is known, calls the overridable OnSaveDocument
 * under a wait cursor and takes the new path on success. OnCloseDocument may delete the document,
 * so nothing may touch it after that call.
 */
#include "Document.h"

#include "AfxPaths.h"
#include "Codec932.h"
#include "DocTemplate.h"
#include "FileDialog.h"
#include "FrameWnd.h"
#include "HostServices.h"
#include "StandardIds.h"
#include "View.h"
#include "WinApp.h"

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
ON_COMMAND(ID_FILE_SAVE, OnFileSave)
ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
END_MESSAGE_MAP()

CDocument::CDocument() = default;

CDocument::~CDocument() {
    // Views still attached lose their document (they should be gone already).
    for (POSITION pos = m_viewList.GetHeadPosition(); pos;)
        static_cast<CView*>(m_viewList.GetNext(pos))->m_pDocument = nullptr;
    // The template is told so that a derived template can drop the document from its list.
    if (m_pDocTemplate) m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(LPCTSTR lpszTitle) {
    m_strTitle = lpszTitle ? lpszTitle : "";
    UpdateFrameCounts();
}

void CDocument::SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU) {
    // The path is made absolute and the title becomes what AfxFileNameOf gives for it.
    m_strPathName = AfxFullPath(lpszPathName ? lpszPathName : "");
    SetTitle(AfxFileNameOf(m_strPathName));
    if (bAddToMRU)
        if (CWinApp* app = AfxGetApp()) app->AddToRecentFileList(m_strPathName);
}

void CDocument::AddView(CView* pView) {
    // Null and views already attached are ignored.
    if (!pView || m_viewList.Find(pView)) return;
    m_viewList.AddTail(pView);
    pView->m_pDocument = this;
    OnChangedViewList();
}

void CDocument::RemoveView(CView* pView) {
    POSITION pos = m_viewList.Find(pView);
    // A view that is not attached is ignored.
    if (!pos) return;
    m_viewList.RemoveAt(pos);
    pView->m_pDocument = nullptr;
    OnChangedViewList();
}

CView* CDocument::GetNextView(POSITION& rPosition) const {
    return static_cast<CView*>(m_viewList.GetNext(rPosition));
}

void CDocument::OnChangedViewList() {
    // The document goes with its last view.
    if (m_viewList.IsEmpty() && m_bAutoDelete) {
        // OnCloseDocument may delete this document, so nothing follows it.
        OnCloseDocument();
        return;
    }
    UpdateFrameCounts();
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint) {
    for (POSITION pos = m_viewList.GetHeadPosition(); pos;) {
        CView* view = static_cast<CView*>(m_viewList.GetNext(pos));
        // The sender already shows the change and is skipped.
        if (view != pSender) view->OnUpdate(pSender, lHint, pHint);
    }
}

void CDocument::UpdateFrameCounts() {
    std::vector<CFrameWnd*> frames;
    for (POSITION pos = m_viewList.GetHeadPosition(); pos;) {
        CView* view = static_cast<CView*>(m_viewList.GetNext(pos));
        CFrameWnd* frame = view->GetParentFrame();
        if (frame && std::find(frames.begin(), frames.end(), frame) == frames.end())
            frames.push_back(frame);
    }
    // Frames are numbered in the order their first view appears: views in two frames give 1 and 2;
    // a single frame gets -1 instead of a number.
    const bool numbered = frames.size() > 1;
    for (size_t i = 0; i < frames.size(); ++i) {
        frames[i]->m_nWindow = numbered ? static_cast<int>(i + 1) : -1;
        frames[i]->OnUpdateFrameTitle(TRUE);
    }
}

BOOL CDocument::OnNewDocument() {
    DeleteContents();
    // A new document loses its path; OnOpenDocument keeps it, the caller setting it.
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCTSTR) {
    DeleteContents();
    SetModifiedFlag(FALSE);
    return TRUE;
}

// The base document has nothing to write; documents that save override this.
BOOL CDocument::OnSaveDocument(LPCTSTR) { return FALSE; }

void CDocument::OnCloseDocument() {
    // Every frame goes; the document must outlive them, so it does not delete itself meanwhile.
    const BOOL autoDelete = m_bAutoDelete;
    m_bAutoDelete = FALSE;
    // Each pass removes the head view, by its window's destruction or by the RemoveView below, so
    // the loop ends.
    while (!m_viewList.IsEmpty()) {
        CView* view = static_cast<CView*>(m_viewList.GetHead());
        CFrameWnd* frame = view->GetParentFrame();
        if (frame) {
            PreCloseFrame(frame);
            frame->DestroyWindow();
        } else {
            view->DestroyWindow();
        }
        // A window destroyed from inside its own handler goes a little later: its views let the
        // document go now.
        if (!m_viewList.IsEmpty() && m_viewList.GetHead() == view) RemoveView(view);
    }
    // Restored only after every view is gone, so the document is deleted at most once, here at the
    // end.
    m_bAutoDelete = autoDelete;
    DeleteContents();
    if (m_bAutoDelete) delete this;
}

BOOL CDocument::CanCloseFrame(CFrameWnd* pFrame) {
    for (POSITION pos = m_viewList.GetHeadPosition(); pos;) {
        CView* view = static_cast<CView*>(m_viewList.GetNext(pos));
        // Closing one frame of several asks nothing; only the last frame showing the document asks
        // to save.
        if (view->GetParentFrame() != pFrame) return TRUE;  // another frame shows the document
    }
    return SaveModified();
}

BOOL CDocument::SaveModified() {
    if (!IsModified()) return TRUE;
    // Cancel returns FALSE, Yes returns whether the save worked, and No returns TRUE and drops the
    // changes.
    CString name = m_strTitle.IsEmpty() ? m_strPathName : m_strTitle;
    CString prompt;
    prompt.Format(static_cast<LPCTSTR>(SJ("%s への変更を保存しますか?")),
                  static_cast<LPCTSTR>(name));
    switch (AfxMessageBox(prompt, MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
        case IDCANCEL:
            return FALSE;
        case IDYES:
            return DoFileSave();
        default:
            return TRUE;
    }
}

BOOL CDocument::DoFileSave() {
    // With no path yet, DoSave gets null and asks for one, as Save As does.
    return DoSave(m_strPathName.IsEmpty() ? nullptr : static_cast<LPCTSTR>(m_strPathName));
}

BOOL CDocument::DoSave(LPCTSTR lpszPathName, BOOL bReplace) {
    CString path = lpszPathName ? lpszPathName : "";
    if (path.IsEmpty()) {
        path = PromptSaveAsPath();
        if (path.IsEmpty()) return FALSE;
    }
    GetHostServices().BeginWaitCursor();
    // The base OnSaveDocument returns FALSE, so a document that does not override it never saves
    // and keeps its path.
    const BOOL saved = OnSaveDocument(path);
    GetHostServices().EndWaitCursor();
    if (!saved) return FALSE;
    // Only with bReplace does the document take the saved path, and with it a new title.
    if (bReplace) SetPathName(path);
    return TRUE;
}

CString CDocument::PromptSaveAsPath() {
    CString ext, filterName, filterExt;
    CString filter;
    if (m_pDocTemplate) {
        m_pDocTemplate->GetDocString(filterName, CDocTemplate::filterName);
        m_pDocTemplate->GetDocString(filterExt, CDocTemplate::filterExt);
        if (!filterName.IsEmpty() && !filterExt.IsEmpty()) {
            filter = filterName + "|*" + filterExt + "|";
            // The default extension drops the dot: ".memo" becomes "memo". The dialog starts at
            // the path, or at the title when there is none.
            ext = filterExt.Mid(1);
        }
    }
    filter += SJ("全てのファイル (*.*)|*.*||");
    CFileDialog dialog(FALSE, ext.IsEmpty() ? nullptr : static_cast<LPCTSTR>(ext),
                       m_strPathName.IsEmpty() ? static_cast<LPCTSTR>(m_strTitle)
                                               : static_cast<LPCTSTR>(m_strPathName),
                       OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter, AfxGetMainWnd());
    // Cancelling returns an empty path, which makes DoSave return FALSE.
    if (dialog.DoModal() != IDOK) return CString();
    return dialog.GetPathName();
}

void CDocument::OnFileClose() {
    // A cancelled or failed save keeps the document open.
    if (!SaveModified()) return;
    OnCloseDocument();
}

void CDocument::OnFileSave() { DoFileSave(); }

void CDocument::OnFileSaveAs() { DoSave(nullptr); }
