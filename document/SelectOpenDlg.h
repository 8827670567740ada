#pragma once
// CSelectOpenDlg: the saved filters or the saved sort sets of a file (dialog 217, "保存した絞り込
// み"; the caller may give another caption). The user runs one ("実行", or a double click), or
// deletes, renames and reorders them; those changes act on the list at once and are noted.
#include <functional>

#include "Dialog.h"
#include "OwningArray.h"
#include "QueltSet.h"

class CListBox;

class CSelectOpenDlg : public CDialog {
    DECLARE_DYNAMIC(CSelectOpenDlg)
public:
    enum : int { kList = 1100, kDelete = 1101, kRename = 1102, kUp = 1103, kDown = 1104 };

    // The list edited: any owning list of named sets, which must outlive the dialog.
    template <class T>
    explicit CSelectOpenDlg(OwningArray<T>& sets, CWnd* pParent = nullptr)
        : CDialog(217, pParent),
          m_count([&sets] { return sets.GetSize(); }),
          m_at([&sets](int i) -> CQueltSet& { return *sets[i]; }),
          m_remove([&sets](int i) { sets.RemoveAt(i); }),
          m_swap([&sets](int a, int b) { sets.Swap(a, b); }) {}

    // In: the caption (empty: the template's).
    CString m_strCaption;
    // Out: the set chosen with "実行" (-1: none), and whether the list was changed.
    int m_nSelected = -1;
    BOOL m_bChanged = FALSE;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnDelete();
    void OnRename();
    void OnUp();
    void OnDown();

private:
    CListBox* List();
    int Selection();
    // The names in list order, the line given selected.
    void Refill(int select);
    void MoveSet(int from, int to);

    std::function<int()> m_count;
    std::function<CQueltSet&(int)> m_at;
    std::function<void(int)> m_remove;
    std::function<void(int, int)> m_swap;

    DECLARE_MESSAGE_MAP()
};
