/*
 * Forwards each host call to the host that was current when this object was built. A derived class
 * overrides only what it changes and reaches the original host through Host().
 */
#include "StandInHost.h"

// m_host is declared, and so initialised, before m_installed, so GetHostServices() is read before
// this object installs itself and m_host is the host that was in place before.
CStandInHost::CStandInHost() : m_host(GetHostServices()), m_installed(SetHostServices(this)) {}

// Puts back what SetHostServices returned at construction, which may be null for the default host.
CStandInHost::~CStandInHost() { SetHostServices(m_installed); }

int CStandInHost::MessageBox(const CString& text, const CString& caption, UINT type) {
    return m_host.MessageBox(text, caption, type);
}
void CStandInHost::BeginProgress(const CString& title, const CString& text, int lower, int upper,
                                 bool cancellable) {
    m_host.BeginProgress(title, text, lower, upper, cancellable);
}
void CStandInHost::SetProgressText(const CString& text) { m_host.SetProgressText(text); }
void CStandInHost::SetProgressPos(int pos) { m_host.SetProgressPos(pos); }
bool CStandInHost::IsProgressCancelled() { return m_host.IsProgressCancelled(); }
void CStandInHost::EndProgress() { m_host.EndProgress(); }
void CStandInHost::BeginWaitCursor() { m_host.BeginWaitCursor(); }
void CStandInHost::EndWaitCursor() { m_host.EndWaitCursor(); }
void CStandInHost::PumpMessages() { m_host.PumpMessages(); }
void CStandInHost::PumpPaintEvents() { m_host.PumpPaintEvents(); }
void CStandInHost::PumpProgressEvents() { m_host.PumpProgressEvents(); }
void CStandInHost::ShowStatusText(const CString& text) { m_host.ShowStatusText(text); }
void CStandInHost::ShowReadOnlyNotice(int mode, const CString& path, const CString& message) {
    m_host.ShowReadOnlyNotice(mode, path, message);
}
