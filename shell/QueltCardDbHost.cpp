#include "QueltCardDbHost.h"

#include "QueltApp.h"
#include "QueltDoc.h"

int CQueltCardDbHost::GetQuartCheck() { return m_app.m_nQuartCheck; }

CQueltData* CQueltCardDbHost::FindOpenDocument(const CString& path) {
    CQueltDoc* doc = m_app.FindOpenDocument(path);
    return doc ? &doc->GetData() : nullptr;
}
