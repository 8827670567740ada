#include "HandOverMessages.h"

#include <algorithm>

CHandOverMessages::CHandOverMessages() : m_loopsBefore(CDialogLoop::Running()) {}

int CHandOverMessages::MessageBox(const CString& text, const CString& caption, UINT type) {
    if ((type & MB_TYPEMASK) != MB_OK || CDialogLoop::Running() > m_loopsBefore)
        return Host().MessageBox(text, caption, type);
    m_kept.push_back({text, type});
    return IDOK;
}

void CHandOverMessages::ShowReadOnlyNotice(int mode, const CString& path, const CString& message) {
    m_kept.push_back(
        {ReadOnlyNoticeBoxText(mode, path, message), MB_OK | MB_ICONEXCLAMATION, mode, path, message});
}

bool CHandOverMessages::Any(bool opened) const {
    return std::any_of(m_kept.begin(), m_kept.end(),
                       [&](const Kept& kept) { return Tells(kept, opened); });
}

CHandOverMessages::Told CHandOverMessages::WhatWasTold(bool opened) const {
    Told told;
    int count = 0;
    for (const Kept& kept : m_kept) {
        if (!Tells(kept, opened)) continue;
        if (count++ == 0) {
            told.text = kept.text;
            told.type = kept.type;
            told.noticeMode = kept.noticeMode;
            told.noticePath = kept.noticePath;
            told.noticeMessage = kept.noticeMessage;
        } else {
            told.text += "\n" + kept.text;
            told.noticeMode = -1;  // no longer the one thing told
        }
        if (kept.noticeMode < 0) {
            told.boxed = true;
            told.noticeMode = -1;
        }
    }
    return told;
}
