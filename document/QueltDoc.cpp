#include "QueltDoc.h"

#include <sys/stat.h>

#include "Codec932.h"
#include "FrameWnd.h"
#include "HostServices.h"
#include "ItemCard.h"
#include "Paths.h"
#include "ProfileStore.h"
#include "QueltDocHost.h"
#include "StatusBar.h"
#include "WinApp.h"

IMPLEMENT_DYNCREATE(CQueltDoc, CDocument)

CQueltDoc::CQueltDoc() = default;
CQueltDoc::~CQueltDoc() = default;

BOOL CQueltDoc::StartWithDefaultHeader() {
    CItemCard header;
    const CString line = SJ("\"項目１\"\n");
    if (!header.ParseLine(line, FALSE)) return FALSE;
    return m_data.ResetWithHeader(header);
}

BOOL CQueltDoc::OnNewDocument() {
    if (!CDocument::OnNewDocument()) return FALSE;
    int mode = GetQueltDocHost().GetPendingNewFileMode();
    if (mode == 0) mode = 1;
    if (mode == 1 && !StartWithDefaultHeader()) return FALSE;
    m_nCurrentCard = 0;
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CQueltDoc::OnOpenDocument(LPCTSTR lpszPathName) {
    const CString path = lpszPathName;
    int mode = GetQueltDocHost().TakePendingOpenMode();
    // No per-file open mode is kept yet: without a choice the file is comma CSV.
    if (mode == -1) mode = 0;
    m_nOpenMode = mode;
    DeleteContents();

    std::string fsPath;
    struct stat st {};
    if (ToFsPath(path, fsPath) && ::stat(fsPath.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        st.st_size == 0) {
        // An empty file: one item and one empty card; nothing is read and no lock is taken.
        if (!StartWithDefaultHeader()) return FALSE;
    } else {
        GetHostServices().BeginWaitCursor();
        const int r = m_data.LoadFile(path, 1, mode);
        GetHostServices().EndWaitCursor();
        if (r == -2) return FALSE;
        if (r == -1) {
            AfxMessageBox(SJ("データを最後まで読み込めませんでした"), MB_OK | MB_ICONEXCLAMATION);
            return FALSE;
        }
        if (r != 1) {
            AfxMessageBox(SJ("ファイルが開けません - ") + path, MB_OK | MB_ICONEXCLAMATION);
            return FALSE;
        }
    }
    m_nCurrentCard = 0;
    SetPathName(path, TRUE);
    SetModifiedFlag(FALSE);
    GetProfileStore().WriteProfileString("System", "IniFile", path);
    return TRUE;
}

void CQueltDoc::OnCloseDocument() {
    m_data.m_lock.Unlock();
    CDocument::OnCloseDocument();
}

void CQueltDoc::DeleteContents() { m_data.Reset(); }

void CQueltDoc::ShowCardCounter() {
    auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    auto* bar = frame ? dynamic_cast<CStatusBar*>(frame->GetMessageBar()) : nullptr;
    if (!bar) return;
    CString text;
    text.Format("%5d/%5d", m_nCurrentCard + 1, m_data.DisplayCardCount());
    bar->SetPaneText(1, text);
}
