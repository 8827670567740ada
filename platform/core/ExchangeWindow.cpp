#include "ExchangeWindow.h"

#include "Codec932.h"
#include "HostServices.h"

CExchangeWindow::CExchangeWindow(const CString& server) : m_server(server) {}

CExchangeWindow::CExchangeWindow(CallersProgress) : m_callers(true) {}

bool CExchangeWindow::Serve() {
    const Clock::time_point now = Clock::now();
    if (now - m_served < kServeEvery) return false;
    IHostServices& host = GetHostServices();
    if (!m_callers && !m_shown && now - m_start >= kProgressAfter) {
        host.BeginProgress(SJ("通信中"), m_server + SJ(" と通信しています..."), 0, 0, true);
        m_shown = true;
    }
    const bool progress = m_callers || m_shown;
    if (progress)
        host.PumpProgressEvents();
    else
        host.PumpPaintEvents();
    m_served = Clock::now();
    return progress && host.IsProgressCancelled();
}

void CExchangeWindow::End() {
    if (m_shown) GetHostServices().EndProgress();
    m_shown = false;
}
