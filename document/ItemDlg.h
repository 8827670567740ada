#pragma once
// The items of the open file (dialog 107): add, insert, delete, rename and move, each change
// made on the card data at once. The owner learns of each change before it is made (to take
// its undo snapshot) and after (to follow it). The dialog keeps a file between 1 and 300 items.
#include <functional>

#include "Dialog.h"

class CQueltData;

class CItemDlg : public CDialog {
    DECLARE_DYNAMIC(CItemDlg)
public:
    explicit CItemDlg(CQueltData* data, CWnd* pParent = nullptr) : CDialog(107, pParent), m_pData(data) {}

    enum Change { kInserted, kDeleted, kRenamed, kExchanged };
    std::function<void()> m_beforeChange;
    // kInserted, kDeleted, kRenamed: item a; kExchanged: items a and b.
    std::function<void(Change, int a, int b)> m_afterChange;

    // Whether any button changed the data.
    bool HasChanged() const { return m_changed; }

    // The refusals the item commands share: at 300 items (true: refused, told), of an empty
    // name, and of deleting the only item (true: refused, told).
    static bool RefuseMoreItems(const CQueltData& data);
    static void TellTooManyItems();
    static void TellNameRequired();
    static bool RefuseDeletingTheOnlyItem(const CQueltData& data);

    BOOL OnInitDialog() override;
    void OnAdd();
    void OnInsert();
    void OnDelete();
    void OnRename();
    void OnUp();
    void OnDown();

private:
    // The lines again from the item names, the line selected.
    void Refill(int select);
    int Selection() const;
    // A new item's name from the user; false when cancelled or refused.
    bool AskNewName(LPCTSTR prompt, CString& name);
    void Before();
    void After(Change change, int a, int b = -1);
    void Exchange(int a, int b);

    CQueltData* m_pData;
    bool m_changed = false;

    DECLARE_MESSAGE_MAP()
};
