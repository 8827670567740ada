#pragma once
// CDocNetManager: the document manager that opens web-service names ("net:") as they are,
// without taking them for paths of this computer: an open document of that name is brought
// forward, else the template that fits the name best opens it. Other names take the class
// library's road.
#include "DocManager.h"

class CDocNetManager : public CDocManager {
public:
    // A name in double quotes counts without them.
    CDocument* OpenDocumentFile(LPCTSTR lpszFileName) override;
};

// A name as the managers take it: one leading double quote skipped and the name cut at the
// next one.
CString UnquotedDocumentName(const CString& name);
