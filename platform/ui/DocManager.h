#pragma once
// CDocManager: the application's document templates and what spans them: File New, File Open,
// opening a document by name (a hook a derived manager may change), saving and closing all.
#include "CString.h"
#include "Collections.h"

class CDocTemplate;
class CDocument;

class CDocManager {
public:
    CDocManager();
    virtual ~CDocManager();
    CDocManager(const CDocManager&) = delete;
    CDocManager& operator=(const CDocManager&) = delete;

    // The manager owns the templates.
    virtual void AddDocTemplate(CDocTemplate* pTemplate);
    POSITION GetFirstDocTemplatePosition() const { return m_templateList.GetHeadPosition(); }
    CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
    int GetDocumentCount() const;

    // Opens a file by name: an open document of that path is activated; otherwise the template
    // whose filter extension fits (else the first) opens it. The path is made absolute.
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszFileName);
    // A new document of the template that has a file-new name.
    virtual void OnFileNew();
    // The open dialog over the templates' filters, then OpenDocumentFile.
    virtual void OnFileOpen();
    // Asks every modified document; FALSE when the user cancels.
    virtual BOOL SaveAllModified();
    virtual void CloseAllDocuments(BOOL bEndSession);

protected:
    // The open document of a path (compared exactly), or null.
    CDocument* FindDocument(const CString& path) const;
    CPtrList m_templateList;
};
