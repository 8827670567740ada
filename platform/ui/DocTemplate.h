#pragma once
// CDocTemplate: one kind of document window: a resource id (the menu, the icon and the seven-
// field document string "window title\ndoc name\nfile-new name\nfilter name\nfilter extension\n
// file type id\nfile type name") and the document, frame and view classes, made by run-time
// class. It opens documents (a file, or a new one) in new frames.
#include "CString.h"
#include "CmdTarget.h"
#include "Collections.h"
#include "Menu.h"

class CDocument;
class CFrameWnd;

class CDocTemplate : public CCmdTarget {
    DECLARE_DYNAMIC(CDocTemplate)
public:
    enum DocStringIndex {
        windowTitle,
        docName,
        fileNewName,
        filterName,
        filterExt,
        regFileTypeId,
        regFileTypeName,
    };

    CDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass,
                 const CRuntimeClass* pFrameClass, const CRuntimeClass* pViewClass);
    ~CDocTemplate() override;

    BOOL GetDocString(CString& rString, DocStringIndex index) const;

    // How well the template fits a name: one of its documents has it (that document is given
    // back), its filter extension ends it, or neither (the template can still try).
    enum Confidence {
        noAttempt,
        maybeAttemptForeign,
        maybeAttemptNative,
        yesAttemptForeign,
        yesAttemptNative,
        yesAlreadyOpen
    };
    virtual Confidence MatchDocType(LPCTSTR lpszPathName, CDocument*& rpDocMatch);

    // The documents of this template.
    virtual POSITION GetFirstDocPosition() const = 0;
    virtual CDocument* GetNextDoc(POSITION& rPos) const = 0;
    virtual void AddDocument(CDocument* pDoc);
    virtual void RemoveDocument(CDocument* pDoc);

    // A path opens that file, none a new document; null when the document could not be made or
    // read (its frame is gone then, and OnCloseDocument has run).
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) = 0;
    virtual CDocument* CreateNewDocument();
    // A new frame for a document; pOther (a frame of the same document) may be given.
    virtual CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther);
    virtual void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE);
    virtual void SetDefaultTitle(CDocument* pDocument) = 0;

    UINT m_nIDResource;
    const CRuntimeClass* m_pDocClass;
    const CRuntimeClass* m_pFrameClass;
    const CRuntimeClass* m_pViewClass;
    CString m_strDocStrings;
    // The template's menu (menu nIDResource), shown while one of its frames is active.
    HMENU m_hMenuShared = nullptr;

protected:
    CMenu m_menuShared;
};
