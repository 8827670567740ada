#pragma once
// The host services while one hand-over (a file a later start handed over) is opened: a box that
// only tells something (its one button OK) is kept, to be told with those of the other
// hand-overs in one box, never opened over another; questions, progress, notices and the rest
// go on to the host stood in for.
#include <vector>

#include "StandInHost.h"

class CHandOverMessages : public CStandInHost {
public:
    // The messages kept, in order, and the type of the first one's box.
    const std::vector<CString>& Messages() const { return m_messages; }
    UINT FirstType() const { return m_firstType; }

    int MessageBox(const CString& text, const CString& caption, UINT type) override;

private:
    std::vector<CString> m_messages;
    UINT m_firstType = MB_OK;
};
