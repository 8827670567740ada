#pragma once
// The host services while one hand-over (a file a later start handed over) is opened: what only
// tells something (a box whose one button is OK, a read-only notice) is kept, to be told with
// what the other hand-overs told in one box, never opened over another; questions, progress and
// the rest go on to the host stood in for. A box that answers what the user just did in a
// dialog the hand-over opened (a wrong password) is no report of the file and is shown at once,
// before the dialog asks again.
#include "StandInHost.h"

class CHandOverMessages : public CStandInHost {
public:
    CHandOverMessages();

    // What one hand-over told.
    struct Told {
        CString text;        // its messages in order, each as its box says it, on lines of its own
        UINT type = MB_OK;   // the box of the first
        bool boxed = false;  // a box among them (the file did not open), not only notices
        // The read-only notice, when it is the one thing told (mode -1 otherwise): told alone,
        // it is shown as a notice.
        int noticeMode = -1;
        CString noticePath;
        CString noticeMessage;
    };
    // Whether anything was told, and what.
    bool Any() const { return m_count > 0; }
    const Told& WhatWasTold() const { return m_told; }

    int MessageBox(const CString& text, const CString& caption, UINT type) override;
    void ShowReadOnlyNotice(int mode, const CString& path, const CString& message) override;

private:
    void Keep(const CString& text, UINT type);
    Told m_told;
    int m_count = 0;
    // The dialogs' loops that ran before the hand-over began (a dialog of the user's it came in).
    int m_loopsBefore = 0;
};
