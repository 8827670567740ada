/*
 * Throttles a window's event handling between the steps of a server exchange. Serve returns at
 * once if called within kServeEvery of the last serve. After kProgressAfter it puts up a
 * cancellable progress display of its own, unless it serves the caller's display or paints only.
 * It pumps progress events while a display stands and paint events otherwise. End takes down only
 * a display it put up itself.
 */
#include "ExchangeWindow.h"

#include "Codec932.h"
#include "HostServices.h"

CExchangeWindow::CExchangeWindow(const CString& server)
    : m_caption(SJ("通信中")), m_text(server + SJ(" と通信しています...")) {}

CExchangeWindow::CExchangeWindow(const CString& caption, const CString& text)
    : m_caption(caption), m_text(text) {}

CExchangeWindow::CExchangeWindow(CallersProgress) : m_callers(true) {}

CExchangeWindow::CExchangeWindow(PaintOnly) : m_paintOnly(true) {}

bool CExchangeWindow::Serve() {
    const Clock::time_point now = Clock::now();
    // For example, a call 10 ms after the last serve returns false without pumping anything.
    if (now - m_served < kServeEvery) return false;
    IHostServices& host = GetHostServices();
    if (!m_callers && !m_paintOnly && !m_shown && now - m_start >= kProgressAfter) {
        host.BeginProgress(m_caption, m_text, 0, 0, true);
        m_shown = true;
    }
    const bool progress = m_callers || m_shown;
    if (progress)
        host.PumpProgressEvents();
    else
        host.PumpPaintEvents();
    // The time is taken after pumping, so a long pump does not make the next call serve again at
    // once.
    m_served = Clock::now();
    // A cancel is reported only while a progress display is being served. A paint-only window
    // never reports one.
    return progress && host.IsProgressCancelled();
}

void CExchangeWindow::End() {
    if (m_shown) GetHostServices().EndProgress();
    m_shown = false;
}
