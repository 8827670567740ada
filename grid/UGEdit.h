#pragma once
// CUGEdit: the in-place editor the grid shows over a cell while its text is typed (id 123).
#include "Edit.h"

class CUGCtrl;

class CUGEdit : public CEdit {
    DECLARE_DYNAMIC(CUGEdit)
public:
    CUGEdit() = default;
    ~CUGEdit() override;

    // Whether Enter proposes the edited cell itself, not the one below, as the next cell.
    static BYTE EnterKeepsRow;

    CUGCtrl* m_ctrl = nullptr;
    BOOL m_cancel = FALSE;
    BOOL m_continue = FALSE;
    int m_nextColumn = 0;
    int m_nextRow = 0;
    BOOL m_autoSize = TRUE;
    int m_startHeight = 0;
    int m_currentHeight = 0;
};
