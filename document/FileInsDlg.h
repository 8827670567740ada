#pragma once
// CFileInsDlg: the assignment of the items of a file being read in to the items of the open
// file (dialog 259, "ファイル結合"). The left list shows the source items, silver while assigned;
// the right list one line per target item. The caller reads the table after the dialog.
#include "Dialog.h"
#include "HaskoColorListBox.h"

class CQueltImportArray;

class CFileInsDlg : public CDialog {
    DECLARE_DYNAMIC(CFileInsDlg)
public:
    CFileInsDlg(CQueltImportArray& table, CWnd* pParent = nullptr);

    enum : int {
        kSources = 1000,
        kAssignments = 1001,
        kAssign = 1002,
        kUnassign = 1003,
        kUp = 1004,
        kDown = 1005,
    };
    // The colour of a source item that is assigned to some target item.
    static constexpr COLORREF kAssignedColor = RGB(192, 192, 192);

    BOOL OnInitDialog() override;
    // ←割り当て: the selected target item gets the selected source item.
    void OnAssign();
    // 解除: the selected target item gets none.
    void OnUnassign();
    // ▲ and ▼: the selected target line exchanges its assignment with the line above or below.
    void OnUp();
    void OnDown();

    CHaskoColorListBox m_sources;

private:
    CListBox* Assignments() const;
    // Both lists filled again from the table, each selecting the line (clamped to its last).
    void FillSources(int select);
    void FillAssignments(int select);
    void Move(int step);

    CQueltImportArray& m_table;

    DECLARE_MESSAGE_MAP()
};
