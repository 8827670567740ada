#pragma once
// CMultiDocTemplate: a template of any number of documents, each in frames of its own inside
// the main window.
#include "DocTemplate.h"

class CMultiDocTemplate : public CDocTemplate {
    DECLARE_DYNAMIC(CMultiDocTemplate)
public:
    CMultiDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass,
                      const CRuntimeClass* pFrameClass, const CRuntimeClass* pViewClass);
    ~CMultiDocTemplate() override;

    POSITION GetFirstDocPosition() const override { return m_docList.GetHeadPosition(); }
    CDocument* GetNextDoc(POSITION& rPos) const override;
    void AddDocument(CDocument* pDoc) override;
    void RemoveDocument(CDocument* pDoc) override;
    CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) override;
    // The document name and a number ("Quelt1"), or "無題" without a name.
    void SetDefaultTitle(CDocument* pDocument) override;

protected:
    CPtrList m_docList;
    UINT m_nUntitledCount = 0;
};
