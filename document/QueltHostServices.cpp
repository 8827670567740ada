#include "QueltHostServices.h"

#include "ReadOnlyDlg.h"
#include "ReadingDlg.h"
#include "WinApp.h"

CQueltHostServices::CQueltHostServices() = default;

CQueltHostServices::~CQueltHostServices() { EndProgress(); }

void CQueltHostServices::BeginProgress(const CString& title, const CString& text, int lower,
                                       int upper, bool cancellable) {
    EndProgress();
    // A progress with a message of its own (a print, a transfer) is the toolkit's, under its
    // own caption; the reading dialog is for the reader, which names only its file.
    if (!text.IsEmpty()) {
        CQtHostServices::BeginProgress(title, text, lower, upper, cancellable);
        return;
    }
    m_reading = std::make_unique<CReadingDlg>();
    if (!m_reading->Create(237, AfxGetMainWnd())) {
        m_reading.reset();
        return;
    }
    // The caption stays "読み込み中..."; the reader names its file in the title.
    if (CWnd* cancel = m_reading->GetDlgItem(IDCANCEL)) cancel->EnableWindow(cancellable);
    m_reading->SetFileName(title);
    m_reading->SetRange(lower, upper);
    m_reading->ShowWindow(SW_SHOW);
}

void CQueltHostServices::SetProgressText(const CString& text) {
    if (m_reading)
        m_reading->SetFileName(text);
    else
        CQtHostServices::SetProgressText(text);
}

void CQueltHostServices::SetProgressPos(int pos) {
    if (m_reading)
        m_reading->SetPos(pos);
    else
        CQtHostServices::SetProgressPos(pos);
}

bool CQueltHostServices::IsProgressCancelled() {
    if (m_reading) return m_reading->m_nCancel != 0;
    return CQtHostServices::IsProgressCancelled();
}

void CQueltHostServices::EndProgress() {
    CQtHostServices::EndProgress();
    if (!m_reading) return;
    if (m_reading->m_hWnd) m_reading->DestroyWindow();
    m_reading.reset();
}

QWidget* CQueltHostServices::ProgressWindow() const {
    if (m_reading) return m_reading->m_hWnd ? m_reading->GetWidget() : nullptr;
    return CQtHostServices::ProgressWindow();
}

void CQueltHostServices::ShowReadOnlyNotice(int mode, const CString& path, const CString& message) {
    CReadOnlyDlg dlg(AfxGetMainWnd());
    dlg.m_nMode = mode;
    dlg.m_strPath = path;
    dlg.m_strMessage = message;
    dlg.DoModal();
}
