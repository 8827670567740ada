#pragma once
// CDocument: the data of one open file, shown by views in frames. It keeps the path, the title
// and the modified flag, tells its views of changes, and goes when its last view goes.
#include "CString.h"
#include "CmdTarget.h"
#include "Collections.h"
#include "OutputLeave.h"

class CDocTemplate;
class CFrameWnd;
class CView;

class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)
public:
    CDocument();
    ~CDocument() override;

    const CString& GetTitle() const { return m_strTitle; }
    // Sets the title and the frames' captions.
    virtual void SetTitle(LPCTSTR lpszTitle);
    const CString& GetPathName() const { return m_strPathName; }
    // The absolute path; the title becomes its file name; with bAddToMRU the recent-file list
    // takes it.
    virtual void SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU = TRUE);
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
    virtual BOOL IsModified() { return m_bModified; }
    virtual void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }

    // Views.
    void AddView(CView* pView);
    void RemoveView(CView* pView);
    POSITION GetFirstViewPosition() const { return m_viewList.GetHeadPosition(); }
    CView* GetNextView(POSITION& rPosition) const;
    int GetViewCount() const { return static_cast<int>(m_viewList.GetCount()); }
    // Calls OnUpdate of every view but the sender, at once and in order.
    void UpdateAllViews(CView* pSender, LPARAM lHint = 0, CObject* pHint = nullptr);
    // Numbers the frames' captions (":1", ":2") when the document has more than one.
    virtual void UpdateFrameCounts();

    // The life cycle.
    virtual BOOL OnNewDocument();
    virtual BOOL OnOpenDocument(LPCTSTR lpszPathName);
    virtual BOOL OnSaveDocument(LPCTSTR lpszPathName);
    // Destroys every frame of the document, then the document (when it deletes itself).
    virtual void OnCloseDocument();
    virtual void DeleteContents() {}
    // Whether the frame may close: when it is the document's last frame, SaveModified decides.
    virtual BOOL CanCloseFrame(CFrameWnd* pFrame);
    // A modified document asks whether to save: Yes saves (FALSE when that fails), No goes on,
    // Cancel stops.
    virtual BOOL SaveModified();
    // Saves under the path, or under one asked for when the path is empty; the document takes
    // the new path when bReplace is set.
    virtual BOOL DoSave(LPCTSTR lpszPathName, BOOL bReplace = TRUE);
    virtual BOOL DoFileSave();
    // The path to save a document under that has none, or an empty text when the user cancels.
    // The program gives its own dialog here.
    virtual CString PromptSaveAsPath();
    // Called by the frame before it closes.
    virtual void PreCloseFrame(CFrameWnd* pFrame) {}
    // What a write of the document's values asks, held while a command of the document or of
    // its views runs (COutputLeave); nothing by default.
    virtual COutputLeave::Values OutputValues() const { return {}; }

    // The document routes commands to itself only.
    BOOL m_bAutoDelete = TRUE;

    // Commands of the class library.
    void OnFileClose();
    void OnFileSave();
    void OnFileSaveAs();

protected:
    virtual void OnChangedViewList();

    CString m_strTitle;
    CString m_strPathName;
    CDocTemplate* m_pDocTemplate = nullptr;
    CPtrList m_viewList;
    BOOL m_bModified = FALSE;

    friend class CDocTemplate;

    DECLARE_MESSAGE_MAP()
};
