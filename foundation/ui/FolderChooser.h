#pragma once
// The folder chooser: the folder to preselect goes in m_strPath and the chosen one comes out
// there; a cancelled choice leaves it as it was.
#include "CString.h"
#include "WinTypes.h"

class CFolderChooser {
public:
    CString m_strPath;
    // Above the folders; empty means "フォルダ選択".
    CString m_strTitle;
    // Non-zero: preselect the process's current folder instead of m_strPath.
    int m_bStartInCurrentDirectory = 0;

    // 1 when a folder was chosen, 2 when the chooser was cancelled.
    int DoModal();
};
