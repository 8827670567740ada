#pragma once
// CDocNetManager: the document manager that opens web-service names ("net:") as they are,
// without taking them for paths of this computer.
#include "DocManager.h"

class CDocNetManager : public CDocManager {
public:
    CDocument* OpenDocumentFile(LPCTSTR lpszFileName) override;
};
