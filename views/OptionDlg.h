#pragma once
// COptionDlg: the choices of a choice item (dialog 125), edited one by one or taken from the
// values the cards hold in the item.
#include "Collections.h"
#include "Dialog.h"

class CQueltData;

class COptionDlg : public CDialog {
    DECLARE_DYNAMIC(COptionDlg)
public:
    explicit COptionDlg(CWnd* pParent = nullptr) : CDialog(125, pParent) {}

    // In and out: the choices.
    CStringArray m_options;
    // The item whose card values 339 and 340 take, in the card data being edited.
    int m_nItem = 0;
    const CQueltData* m_pData = nullptr;

    // Appends the item's distinct values of the displayed cards, in display order, that are not
    // choices yet: one pass with a hash of the choices.
    static void AppendCardValues(CStringArray& options, const CQueltData& data, int item);

    BOOL OnInitDialog() override;
    void FillList(int sel);
    void OnAdd();
    void OnEdit();
    void OnDelete();
    void OnUp();
    void OnDown();
    void OnAddExisting();
    void OnSyncExisting();

    DECLARE_MESSAGE_MAP()

private:
    int Selection() const;
};
