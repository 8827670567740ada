#include "HandOverMessages.h"

CHandOverMessages::CHandOverMessages() : m_host(GetHostServices()) {
    m_installed = SetHostServices(this);
}

CHandOverMessages::~CHandOverMessages() { SetHostServices(m_installed); }

int CHandOverMessages::MessageBox(const CString& text, const CString& caption, UINT type) {
    if ((type & MB_TYPEMASK) != MB_OK) return m_host.MessageBox(text, caption, type);
    if (m_messages.empty()) m_firstType = type;
    m_messages.push_back(text);
    return IDOK;
}

void CHandOverMessages::BeginProgress(const CString& title, const CString& text, int lower,
                                      int upper, bool cancellable) {
    m_host.BeginProgress(title, text, lower, upper, cancellable);
}
void CHandOverMessages::SetProgressText(const CString& text) { m_host.SetProgressText(text); }
void CHandOverMessages::SetProgressPos(int pos) { m_host.SetProgressPos(pos); }
bool CHandOverMessages::IsProgressCancelled() { return m_host.IsProgressCancelled(); }
void CHandOverMessages::EndProgress() { m_host.EndProgress(); }
void CHandOverMessages::BeginWaitCursor() { m_host.BeginWaitCursor(); }
void CHandOverMessages::EndWaitCursor() { m_host.EndWaitCursor(); }
void CHandOverMessages::PumpMessages() { m_host.PumpMessages(); }
void CHandOverMessages::PumpPaintEvents() { m_host.PumpPaintEvents(); }
void CHandOverMessages::PumpProgressEvents() { m_host.PumpProgressEvents(); }
void CHandOverMessages::ShowStatusText(const CString& text) { m_host.ShowStatusText(text); }
void CHandOverMessages::ShowReadOnlyNotice(int mode, const CString& path, const CString& message) {
    m_host.ShowReadOnlyNotice(mode, path, message);
}
