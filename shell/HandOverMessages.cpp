/*
 * Collects what one hand-over tells: boxes whose only button is OK and read-only notices are
 * joined into Told, while other boxes, and any box shown while a dialog loop begun since
 * construction runs, go straight to the host.
 */
#include "HandOverMessages.h"

CHandOverMessages::CHandOverMessages() : m_loopsBefore(CDialogLoop::Running()) {}

int CHandOverMessages::MessageBox(const CString& text, const CString& caption, UINT type) {
    if ((type & MB_TYPEMASK) != MB_OK || CDialogLoop::Running() > m_loopsBefore)
        return Host().MessageBox(text, caption, type);
    Keep(text, type);
    m_told.boxed = true;
    return IDOK;
}

void CHandOverMessages::ShowReadOnlyNotice(int mode, const CString& path, const CString& message) {
    if (m_count == 0) {
        m_told.noticeMode = mode;
        m_told.noticePath = path;
        m_told.noticeMessage = message;
    }
    // The notice fields are set before Keep counts this message, so they hold only when it is the
    // first; Keep clears the mode once a second arrives.
    Keep(ReadOnlyNoticeBoxText(mode, path, message), MB_OK | MB_ICONEXCLAMATION);
}

void CHandOverMessages::Keep(const CString& text, UINT type) {
    if (m_count++ == 0) {
        m_told.text = text;
        m_told.type = type;
        return;
    }
    m_told.text += "\n" + text;
    m_told.noticeMode = -1;  // no longer the one thing told
}
