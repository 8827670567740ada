#pragma once
// CReplaceFileDlg: the reference file of "ファイル参照して置換" (dialog 251). It reads the file
// into card data of its own, so that the user picks the search item and the replacement item
// while seeing their values, and the target items of the open file. The path comes from and goes
// back to System\FileReplaceFile.
#include "Dialog.h"
#include "QueltData.h"

class CReplaceFileDlg : public CDialog {
    DECLARE_DYNAMIC(CReplaceFileDlg)
public:
    // data: the open file (its item names); item: its current item, selected at opening.
    CReplaceFileDlg(const CQueltData& data, int item, CWnd* pParent = nullptr);

    enum : int {
        kTargets = 1000,
        kPath = 1001,
        kBrowse = 1002,
        kSearchItem = 1003,
        kSearchValues = 1004,
        kReplaceItem = 1005,
        kReplaceValues = 1006,
    };

    // After OK: the reference file, its search and replacement items, and the target items of
    // the open file in list order.
    const CQueltData& Reference() const { return m_reference; }
    int m_nSearch = -1;
    int m_nReplace = -1;
    CUIntArray m_targets;
    CString m_strPath;

    BOOL OnInitDialog() override;
    // Refuses without a path, with a reference that could not be read, and with the same item
    // for both; otherwise takes the target items and writes the path to the profile.
    void OnOK() override;
    void OnBrowse();
    void OnPathKillFocus();
    void OnSearchItemChanged();
    void OnReplaceItemChanged();

private:
    // Reads the file at m_strPath; both combo boxes list its items when it was read whole, and
    // are empty otherwise (the reason told and kept for OK).
    void LoadReference();
    // Takes a path typed into the edit that differs from the one read, and reads it; true
    // when it did.
    bool TakeTypedPath();
    // The value list below a combo box: the chosen item's value on each card of the reference.
    void FillValues(int comboId, int listId);

    const CQueltData& m_data;
    int m_nItem;
    CQueltData m_reference;
    CString m_strLoadError;

    DECLARE_MESSAGE_MAP()
};
