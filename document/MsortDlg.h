#pragma once
// CMsortDlg: sorting by several keys (dialog 105, "複数キーソート（整列）"). "追加>>(&A)" (or a
// double click on an item) appends a key of the chosen line and mode, shown as the line's text
// and the mode's; keys apply in the order added and are never removed. "設定保存(&S)..." keeps
// the keys added so far as a named sort set and leaves the dialog open.
#include <functional>

#include "QueltSortArray.h"
#include "SortBaseDlg.h"

class CMsortDlg : public CSortBaseDlg {
    DECLARE_DYNAMIC(CMsortDlg)
public:
    enum : int { kAdd = 1106, kKeyList = 1107, kSaveSet = 1108 };

    explicit CMsortDlg(CWnd* pParent = nullptr) : CSortBaseDlg(105, pParent) {}

    // Out: the keys added.
    CQueltSortArray m_keys;
    // Keeps a sort set: the name typed and the keys added so far.
    std::function<void(const CString& name, const CQueltSortArray& keys)> m_saveSet;

    // The key line's text for a mode (each begins with one blank).
    static CString ModeText(int mode);

    BOOL OnInitDialog() override;
    void OnAdd();
    void OnSaveSet();

    DECLARE_MESSAGE_MAP()
};
