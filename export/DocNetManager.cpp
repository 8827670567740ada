#include "DocNetManager.h"

#include "DocTemplate.h"
#include "Document.h"
#include "FrameWnd.h"
#include "NetNames.h"
#include "View.h"

CDocument* CDocNetManager::OpenDocumentFile(LPCTSTR lpszFileName) {
    const CString name = lpszFileName ? lpszFileName : "";
    if (!IsNetFileName(name)) return CDocManager::OpenDocumentFile(lpszFileName);
    if (CDocument* open = FindDocument(name)) {
        POSITION pos = open->GetFirstViewPosition();
        if (pos)
            if (CFrameWnd* frame = open->GetNextView(pos)->GetParentFrame()) frame->ActivateFrame();
        return open;
    }
    POSITION pos = GetFirstDocTemplatePosition();
    return pos ? GetNextDocTemplate(pos)->OpenDocumentFile(name) : nullptr;
}
